#pragma once

#include "tests/parameters/screens/ScreensFixture.h"

#include "framework/SpeedButton.h"
#include "framework/search/PesquisaGlobal5.h"

#include <QWidget>

// The editor opened on the "Abate" tab, for an existing company (alteration) or a new one.
class AbateTab : public ScreensDb {
protected:
    using Step = std::function<void(TF_ParametrosCompraGadoDetalhe&)>;

    void alter(int company, const Step& step) {
        locate(company);
        withEditor(browse().B_Altera, step);
    }
    void create(const Step& step) { withEditor(browse().B_Novo, step); }

    template <typename T = QWidget>
    static T* find(const TF_ParametrosCompraGadoDetalhe& e, const char* name) {
        T* w = e.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Scripts the next search dialog: chooses the row whose first column is `code` (cancels
    // when it is Null) and keeps the codes it offered.
    void chooseInSearch(const QVariant& code, QStringList* offered = nullptr) {
        runner.then([code, offered](QWidget* w) {
            auto* dialog = qobject_cast<TF_PesquisaGlobal5*>(w);
            ASSERT_NE(dialog, nullptr);
            db::Query* q = dialog->Query;
            if (offered)
                for (q->first(); !q->eof(); q->next())
                    offered->append(q->field(0).asString());
            if (code.isNull()) {
                dialog->B_CancelaClick();
                return;
            }
            for (q->first(); !q->eof(); q->next())
                if (q->field(0).asString() == code.toString())
                    break;
            ASSERT_FALSE(q->eof()) << code.toString().toStdString();
            dialog->B_OKClick();
        });
    }

    int count(const QString& sql) { return scalar(sql).toInt(); }
};
