#pragma once

#include "platform/report/Report.h"

class QWidget;

// The base of the module's listing reports: A4 portrait, the company's logo and the title in the
// page header, the system's name, the print date and the page number in the page footer. The
// logo is read once, the first time the report or its header prints. The two generations differ
// only in the footer's text.
class RelatorioDefaultBase : public report::Report {
    Q_OBJECT
public:
    report::Band* QRBand2 = nullptr; // page header
    report::Picture* QRImage1 = nullptr;
    report::Label* QRLabel1 = nullptr;
    report::Shape* QRShape1 = nullptr; // the line under the header
    report::Band* QRBand4 = nullptr;   // page footer
    report::Label* QRLabel4 = nullptr;
    report::Label* QRLabel5 = nullptr;
    report::SysData* QRSysData1 = nullptr;
    report::Label* QRLabel6 = nullptr;
    report::SysData* QRSysData2 = nullptr;

    // The footer items that keep to the right edge when the page turns: the print date and the
    // page number with their labels.
    QList<report::Element*> datePageItems() const;

    // Previews the report modally: maximised, the whole page in view, captioned with the title.
    int Preview(QWidget* owner);

protected:
    RelatorioDefaultBase(QObject* parent, const QString& name, const QString& footerText);

private:
    void loadLogo();
};

// Generation 2.
class TF_Relatorio_Default : public RelatorioDefaultBase {
    Q_OBJECT
public:
    explicit TF_Relatorio_Default(QObject* parent = nullptr)
        : TF_Relatorio_Default(parent, QStringLiteral("F_Relatorio_Default")) {}

protected:
    TF_Relatorio_Default(QObject* parent, const QString& name);
};

// Generation 5.
class TF_Relatorio_Default5 : public RelatorioDefaultBase {
    Q_OBJECT
public:
    explicit TF_Relatorio_Default5(QObject* parent = nullptr)
        : TF_Relatorio_Default5(parent, QStringLiteral("F_Relatorio_Default5")) {}

protected:
    TF_Relatorio_Default5(QObject* parent, const QString& name);
};
