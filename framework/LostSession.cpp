/*
 * Tells whether the server has ended a session and supplies the fixed Portuguese texts for that
 * case; when no database is given and none named Data_Base exists, the answer is false.
 */
#include "framework/LostSession.h"

#include "platform/db/Database.h"

namespace fw {

bool sessionLost(const db::Database* database) {
    if (!database)
        database = db::Database::find(QStringLiteral("Data_Base"));
    return database && database->sessionLost();
}

QString lostSessionMessage() {
    return QStringLiteral(
        "A conexão com o banco de dados foi perdida.\nFeche a rotina e conecte-se novamente.");
}

QString lostChangesMessage() {
    return QStringLiteral("A conexão com o banco de dados foi perdida.\n"
                          "As alterações não gravadas serão descartadas.");
}

} // namespace fw
