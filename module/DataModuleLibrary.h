#pragma once

#include "platform/ui/Look.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <memory>
#include <optional>

namespace db {
class Connection;
class Database;
} // namespace db
namespace i18n {
class LanguageDispatcher;
}
namespace ui {
class DBGrid;
class GridPanel;
} // namespace ui

namespace korva {

// One named style of the repository: the font and a text colour on a background.
struct GridStyle {
    QString name;
    QColor textColor;
    QColor background;
    QFont font;
};

// The parts of a grid view a style sheet gives a style to. A table view uses every part but the
// band titles; a banded view uses them all.
enum class GridElement {
    Content,
    ContentEven,
    ContentOdd,
    Footer,
    Group,
    GroupByBox,
    Header,
    Inactive,
    Indicator,
    Preview,
    Selection,
    BandHeader,
};

// A named set of styles, one per element it covers.
struct GridStyleSheet {
    QString name;
    QString caption;
    QList<QPair<GridElement, int>> styles; // element -> index into the repository's styles
};

// The grid styles shared by the module: "Default" for table views, "Default2" for banded views.
// The data module makes them the looks every grid view of the grid library starts with.
class GridStyleRepository : public QObject {
    Q_OBJECT
public:
    explicit GridStyleRepository(QObject* parent = nullptr);
    const QList<GridStyle>& styles() const { return styles_; }
    const QList<GridStyleSheet>& sheets() const { return sheets_; }
    const GridStyleSheet* sheet(const QString& name) const;
    // The style a sheet gives an element, or nullptr when the sheet does not cover it.
    const GridStyle* style(const GridStyleSheet& sheet, GridElement element) const;
    // The look of a grid drawn with a sheet.
    ui::GridLook look(const GridStyleSheet& sheet) const;

private:
    QList<GridStyle> styles_;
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
    // Switches the session's current company to `code`.
    void SetEmpresa(double code);

    // Draws a grid view of the grid library with the repository's sheet of that name; false
    // when there is no such sheet.
    bool applyStyleSheet(ui::GridPanel* view, const QString& sheetName) const;
    // The look of the repository's sheet of that name.
    std::optional<ui::GridLook> styleLook(const QString& sheetName) const;

private:
    static std::unique_ptr<db::Connection> ownLogin(const QStringList& params);
};

// The module-wide instance (null outside start-up .. LibExit).
extern TDataModule_Library* DataModule_Library;
