/*
 * Builds the module's database component and grid styles, and can log in on its own. The
 * constructor gives Database1 its parameters, login handler and after-connect hook, then creates
 * the style repository and registers its two sheets as the default grid looks. A login goes
 * through ownLogin, which joins parameters and settings into a URL, and then
 * Database1AfterConnect, which takes the role, sets the session formats and picks the company, in
 * that order. A step that throws stops the later ones. The destructor withdraws the default looks.
 */
#include "module/DataModuleLibrary.h"

#include "module/Conversions.h"
#include "module/LoginSettings.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "platform/ui/DataGrid.h"

#include <QUrl>

// The constructor does not set this pointer, so whoever creates the module must. The destructor
// clears it only if it points to the object being destroyed, so deleting another instance leaves
// it alone.
TDataModule_Library* DataModule_Library = nullptr;

namespace korva {

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kLightGrey = 0xFFF0F0F0;
constexpr QRgb kGrey = 0xFFC0C0C0;
constexpr QRgb kBlue = 0xFF0A246A;

// The "Windows Standard" colours of each element. Constant data: the data module is built
// while the library loads.
struct ElementColours {
    GridElement element;
    const char* name;
    QRgb text;
    QRgb background;
};
constexpr ElementColours kWindowsStandard[] = {
    {GridElement::Content, "Content", kBlack, kWhite},
    {GridElement::ContentEven, "ContentEven", kBlack, kWhite},
    {GridElement::ContentOdd, "ContentOdd", kBlack, kLightGrey},
    {GridElement::Footer, "Footer", kBlack, kGrey},
    {GridElement::Group, "Group", kBlack, kLightGrey},
    {GridElement::GroupByBox, "GroupByBox", kBlack, kGrey},
    {GridElement::Header, "Header", kBlack, kGrey},
    {GridElement::Inactive, "Inactive", kBlack, kGrey},
    {GridElement::Indicator, "Indicator", kBlack, kGrey},
    {GridElement::Preview, "Preview", kBlack, kWhite},
    {GridElement::Selection, "Selection", kWhite, kBlue},
    {GridElement::BandHeader, "BandHeader", kBlack, kGrey},
};

// The sheets and how many of the elements above (in that order) each covers: a table view has
// no band titles.
struct SheetCoverage {
    const char* name;
    int elements;
};
// The counts run from the start of the table: 11 takes entries 0 to 10 and stops before
// BandHeader, which must therefore stay last. A count above the table's length would read past its
// end.
constexpr SheetCoverage kSheets[] = {{"Default", 11}, {"Default2", 12}};

bool isPostgresUrl(const QString& url) {
    return url.startsWith(QLatin1String("postgresql://")) ||
           url.startsWith(QLatin1String("postgres://"));
}

QString urlWithoutPassword(const QString& url) {
    if (!isPostgresUrl(url))
        return url;
    QUrl u(url);
    u.setPassword(QString());
    return u.toString();
}

// Returns the value of the first line with this name, ignoring case. Only the first "=" splits, so
// "NAME=a=b" gives "a=b". A missing name and an empty value both give the empty text, which
// ownLogin takes as not set.
QString paramOf(const QStringList& params, const QString& name) {
    for (const QString& line : params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

// The role password goes into the statement text (a role cannot take a bound value), so it
// must be exactly what the host issues: upper-case letters and digits.
bool isWellFormedRolePassword(const QString& password) {
    if (password.isEmpty())
        return false;
    // Plain ASCII ranges are used because QChar::isUpper would also accept letters such as É. A
    // quote, space or semicolon makes the whole password malformed.
    for (QChar c : password)
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
              (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return false;
    return true;
}

void execOnDataBase(const QString& statement,
                    const std::function<void(db::Query&)>& bind = nullptr) {
    db::Query q;
    q.setSqlText(statement);
    if (bind)
        bind(q);
    q.execSql();
}

} // namespace

GridStyleRepository::GridStyleRepository(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("Main_StyleRepository"));
    const QFont verdana(QStringLiteral("Verdana"), 8);
    for (const SheetCoverage& coverage : kSheets) {
        GridStyleSheet sheet{
            QString::fromLatin1(coverage.name), QStringLiteral("Windows Standard"), {}};
        for (int i = 0; i < coverage.elements; ++i) {
            const ElementColours& e = kWindowsStandard[i];
            // The index is read before the style is appended, so it is the position that style is
            // about to take; swapping the two statements would shift it by one. "Default" gets 0
            // to 10 and "Default2" 11 to 22.
            sheet.styles.append({e.element, int(styles_.size())});
            styles_.append({sheet.name + QLatin1Char('_') + QLatin1String(e.name),
                            QColor::fromRgb(e.text), QColor::fromRgb(e.background), verdana});
        }
        sheets_.append(sheet);
    }
}

// The pointer goes into styles_, which is filled only in the constructor; adding styles later
// could move the list and leave such pointers dangling.
const GridStyle* GridStyleRepository::style(const GridStyleSheet& sheet,
                                            GridElement element) const {
    for (const auto& [covered, index] : sheet.styles)
        if (covered == element)
            return &styles_[index];
    return nullptr;
}

ui::GridLook GridStyleRepository::look(const GridStyleSheet& sheet) const {
    // Takes the colours of the first element, else of the second, else a default CellLook. Naming
    // the same element twice means there is no substitute.
    auto cells = [&](GridElement element, GridElement otherwise) {
        const GridStyle* s = style(sheet, element);
        if (!s)
            s = style(sheet, otherwise);
        return s ? ui::CellLook{s->textColor, s->background} : ui::CellLook{};
    };
    ui::GridLook look;
    const GridStyle* content = style(sheet, GridElement::Content);
    look.font = content ? content->font : QFont();
    look.header = cells(GridElement::Header, GridElement::Header);
    look.content = cells(GridElement::ContentEven, GridElement::Content);
    look.contentOdd = cells(GridElement::ContentOdd, GridElement::Content);
    look.selection = cells(GridElement::Selection, GridElement::Selection);
    look.inactiveSelection = cells(GridElement::Inactive, GridElement::Selection);
    look.footer = cells(GridElement::Footer, GridElement::Footer);
    // A sheet without band titles draws them as its column titles.
    look.bandHeader = cells(GridElement::BandHeader, GridElement::Header);
    return look;
}

const GridStyleSheet* GridStyleRepository::sheet(const QString& name) const {
    for (const GridStyleSheet& s : sheets_)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

} // namespace korva

TDataModule_Library::TDataModule_Library(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1 = new db::Database(this, QStringLiteral("Database1"));
    Database1->setDatabaseName(QStringLiteral("Data_Base"));
    Database1->setParams(defaultParams());
    Database1->setLoginHandler(&TDataModule_Library::ownLogin);
    Database1->afterConnect = [this](db::Database& d) { Database1AfterConnect(d); };
    siLangDispatcher_Main = &i18n::dispatcher();
    // Must exist before the calls to styleLook below, which read it.
    Main_StyleRepository = new korva::GridStyleRepository(this);
    // The grid library's views start with the shared sheets.
    ui::setDefaultGridLooks(styleLook(QStringLiteral("Default")),
                            styleLook(QStringLiteral("Default2")));
    // The grid kit's translation file ("traducaodevexpress.ini") belongs to a toolkit we do not
    // use; our grids and editors carry their texts in the language tables.
}

TDataModule_Library::~TDataModule_Library() {
    ui::setDefaultGridLooks(std::nullopt, std::nullopt);
    if (DataModule_Library == this)
        DataModule_Library = nullptr;
}

QStringList TDataModule_Library::defaultParams() {
    const korva::LoginSettings settings = korva::LoginSettings::load();
    // A user in the settings wins over the one in the URL. With none set, a PostgreSQL URL whose
    // login part is "ana:x" gives USER NAME=ana; for another kind of URL the user stays empty.
    const QString user = settings.user.isEmpty() && korva::isPostgresUrl(settings.url)
                             ? QUrl(settings.url).userName()
                             : settings.user;
    // The password stays in the settings: it is read at login time and never kept here.
    return {
        QStringLiteral("SERVER NAME=") + korva::urlWithoutPassword(settings.url),
        QStringLiteral("USER NAME=") + user,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("PASSWORD="),
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

// A SERVER NAME, USER NAME or PASSWORD parameter that is not empty wins over the settings. The
// names must match those defaultParams writes; a misspelt one reads as empty and quietly falls
// back.
std::unique_ptr<db::Connection> TDataModule_Library::ownLogin(const QStringList& params) {
    const korva::LoginSettings settings = korva::LoginSettings::load();
    QString url = korva::paramOf(params, QStringLiteral("SERVER NAME"));
    if (url.isEmpty())
        url = settings.url;
    if (url.isEmpty())
        throw db::DatabaseError(QStringLiteral(
            "Data_Base: no connection configured for the module's own login (set "
            "KORVA_MODULE_DB_URL, or module_db_url in the file KORVA_CONFIG names)"));
    // Only a PostgreSQL URL gets the user and password put in; another kind goes to
    // Connection::open as it stands.
    if (korva::isPostgresUrl(url)) {
        QUrl u(url);
        const QString user = korva::paramOf(params, QStringLiteral("USER NAME"));
        if (!user.isEmpty())
            u.setUserName(user);
        QString password = korva::paramOf(params, QStringLiteral("PASSWORD"));
        // defaultParams leaves PASSWORD empty and strips the password from a PostgreSQL SERVER
        // NAME, so it is normally found here: first the password setting, then the one inside the
        // settings' URL.
        if (password.isEmpty())
            password =
                settings.password.isEmpty() ? QUrl(settings.url).password() : settings.password;
        if (!password.isEmpty())
            u.setPassword(password);
        url = u.toString();
    }
    return db::Connection::open(url);
}

void TDataModule_Library::Database1AfterConnect(db::Database& database) {
    const QString rolePassword = korva::LoginSettings::load().rolePassword;
    if (!korva::isWellFormedRolePassword(rolePassword))
        throw db::DatabaseError(QStringLiteral(
            "Data_Base: the password of the role KORVA_USER is missing or malformed (set "
            "KORVA_ROLE_PASSWORD, or role_password in the file KORVA_CONFIG names)"));
    try {
        korva::execOnDataBase(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY ") + rolePassword);
    } catch (const db::DatabaseError& e) {
        // The engine may quote the statement back: keep the secret out of the message.
        QString message = e.message();
        QString engineMessage = e.engineMessage();
        // The check above guarantees a password that is not empty; QString::replace with an empty
        // search text would put asterisks between all the characters. The caught error still holds
        // the secret, so a new one is thrown in its place.
        message.replace(rolePassword, QStringLiteral("********"));
        engineMessage.replace(rolePassword, QStringLiteral("********"));
        throw db::DatabaseError(message, engineMessage);
    }
    korva::execOnDataBase(QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;"));
    SetEmpresa(korva::textToFloatDef(database.paramValue(QStringLiteral("DEFAULT COMPANY")), 1));
}

// The company belongs to the database session: EmpresaAtual and LogotipoEmpresa read it back
// through the same package, so their results change with this call.
void TDataModule_Library::SetEmpresa(double code) {
    korva::execOnDataBase(
        QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
        [code](db::Query& q) { q.paramByName(QStringLiteral("empresa")).setAsFloat(code); });
}

// Sheet names match without regard to case. The constructor passes the result straight on, so
// renaming a sheet in kSheets without changing it there would silently register no look.
std::optional<ui::GridLook> TDataModule_Library::styleLook(const QString& sheetName) const {
    const korva::GridStyleSheet* sheet = Main_StyleRepository->sheet(sheetName);
    if (!sheet)
        return std::nullopt;
    return Main_StyleRepository->look(*sheet);
}

bool TDataModule_Library::applyStyleSheet(ui::GridPanel* view, const QString& sheetName) const {
    const std::optional<ui::GridLook> look = styleLook(sheetName);
    if (!look || !view)
        return false;
    view->setLook(*look);
    return true;
}
