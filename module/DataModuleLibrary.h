#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QStringList>
#include <memory>

namespace db {
class Connection;
class Database;
} // namespace db
namespace i18n {
class LanguageDispatcher;
}

namespace korva {

// One look of grid cells: Verdana 8 with black or white text on a plain background.
struct GridStyle {
    QString name;
    QColor textColor;
    QColor background;
    QFont font{QStringLiteral("Verdana"), 8};
};

// A named set of grid styles ("Default" for table views, "Default2" for banded ones).
struct GridStyleSheet {
    QString name;
    QString caption;
    GridStyle content, contentEven, contentOdd, header, selection, inactive, group, footer;
};

// The styles shared by the module's grids.
class GridStyleRepository : public QObject {
    Q_OBJECT
public:
    explicit GridStyleRepository(QObject* parent = nullptr);
    const GridStyleSheet* sheet(const QString& name) const;
    const QList<GridStyleSheet>& sheets() const { return sheets_; }

private:
    QList<GridStyleSheet> sheets_;
};

} // namespace korva

// The module's shared data module: the database component every query of the module names
// ("Data_Base"), the language dispatcher, and the grid styles.
//
// Database1 borrows the host's session once DBSync has run. Used before that, it logs in by
// itself with its connection parameters and the settings of korva::LoginSettings, then runs
// Database1AfterConnect.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* owner = nullptr);
    ~TDataModule_Library() override;

    db::Database* Database1 = nullptr;
    i18n::LanguageDispatcher* siLangDispatcher_Main = nullptr;
    korva::GridStyleRepository* Main_StyleRepository = nullptr;

    // The Oracle driver settings the component starts with, before DBSync replaces them all.
    static QStringList defaultParams();

    // After a login of the component's own: the host role, the session's formats and the
    // company of the "DEFAULT COMPANY" parameter (1 when missing or not a number).
    void Database1AfterConnect(db::Database& database);
    // Makes the code the company of the database session.
    void SetEmpresa(double code);

private:
    static std::unique_ptr<db::Connection> ownLogin(const QStringList& params);
};

// The module-wide instance (null outside start-up .. LibExit).
extern TDataModule_Library* DataModule_Library;
