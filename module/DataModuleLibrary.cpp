#include "module/DataModuleLibrary.h"

#include "module/Conversions.h"
#include "module/LoginSettings.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/i18n/LanguageDispatcher.h"

#include <QUrl>

TDataModule_Library* DataModule_Library = nullptr;

namespace korva {

namespace {

const QColor kWhite(Qt::white);
const QColor kBlack(Qt::black);
const QColor kLightGrey(0xF0, 0xF0, 0xF0);
const QColor kGrey(0xC0, 0xC0, 0xC0);
const QColor kBlue(0x0A, 0x24, 0x6A);

GridStyleSheet windowsStandard(const QString& name) {
    auto style = [](const char* n, const QColor& text, const QColor& back) {
        return GridStyle{QString::fromLatin1(n), text, back};
    };
    GridStyleSheet s;
    s.name = name;
    s.caption = QStringLiteral("Windows Standard");
    s.content = style("Content", kBlack, kWhite);
    s.contentEven = style("ContentEven", kBlack, kWhite);
    s.contentOdd = style("ContentOdd", kBlack, kLightGrey);
    s.header = style("Header", kBlack, kGrey);
    s.selection = style("Selection", kWhite, kBlue);
    s.inactive = style("Inactive", kBlack, kGrey);
    s.group = style("Group", kBlack, kLightGrey);
    s.footer = style("Footer", kBlack, kLightGrey);
    return s;
}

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
    sheets_ = {windowsStandard(QStringLiteral("Default")),
               windowsStandard(QStringLiteral("Default2"))};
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
    Main_StyleRepository = new korva::GridStyleRepository(this);
    // The grid kit's translation file ("traducaodevexpress.ini") belongs to a toolkit we do not
    // use; our grids and editors carry their texts in the language tables.
}

TDataModule_Library::~TDataModule_Library() {
    if (DataModule_Library == this)
        DataModule_Library = nullptr;
}

QStringList TDataModule_Library::defaultParams() {
    const korva::LoginSettings settings = korva::LoginSettings::load();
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

std::unique_ptr<db::Connection> TDataModule_Library::ownLogin(const QStringList& params) {
    const korva::LoginSettings settings = korva::LoginSettings::load();
    QString url = korva::paramOf(params, QStringLiteral("SERVER NAME"));
    if (url.isEmpty())
        url = settings.url;
    if (url.isEmpty())
        throw db::DatabaseError(QStringLiteral(
            "Data_Base: no connection configured for the module's own login (set "
            "KORVA_MODULE_DB_URL, or module_db_url in the file KORVA_CONFIG names)"));
    if (korva::isPostgresUrl(url)) {
        QUrl u(url);
        const QString user = korva::paramOf(params, QStringLiteral("USER NAME"));
        if (!user.isEmpty())
            u.setUserName(user);
        QString password = korva::paramOf(params, QStringLiteral("PASSWORD"));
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
        message.replace(rolePassword, QStringLiteral("********"));
        engineMessage.replace(rolePassword, QStringLiteral("********"));
        throw db::DatabaseError(message, engineMessage);
    }
    korva::execOnDataBase(QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;"));
    SetEmpresa(korva::textToFloatDef(database.paramValue(QStringLiteral("DEFAULT COMPANY")), 1));
}

void TDataModule_Library::SetEmpresa(double code) {
    korva::execOnDataBase(
        QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
        [code](db::Query& q) { q.paramByName(QStringLiteral("empresa")).setAsFloat(code); });
}
