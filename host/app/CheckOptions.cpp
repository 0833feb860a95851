/*
 * Turns the command line of korva-check into options, a help request or a message about the first
 * problem met, and holds the usage texts. parseCheckArguments walks the arguments once, asks
 * takesValue whether an option uses up the next argument and lets applyValue store it in a local
 * CheckOptions. That local is handed over only after the whole line has been accepted, so a caller
 * finds just one of the three outcomes. The option names appear in the parser, the helpers and
 * both usage texts, which have to be changed together.
 */
#include "host/app/CheckOptions.h"

namespace {

// The match is exact and case-sensitive, so "JSON" gives nullopt, which applyValue turns into a
// message.
std::optional<CheckFormat> formatNamed(const QString& name) {
    if (name == QLatin1String("text"))
        return CheckFormat::Text;
    if (name == QLatin1String("tsv"))
        return CheckFormat::Tsv;
    if (name == QLatin1String("json"))
        return CheckFormat::Json;
    return std::nullopt;
}

// Must agree with applyValue, which treats whatever it doesn't test by name as --format: an option
// added here without a branch there would have its value read as a format.
bool takesValue(const QString& option) {
    return option == QLatin1String("--db") || option == QLatin1String("--db-password-file") ||
           option == QLatin1String("--company") || option == QLatin1String("--group") ||
           option == QLatin1String("--format");
}

// Applies one option with its value; the problem when the value cannot be used.
QString applyValue(const QString& option, const QString& value, CheckOptions& o) {
    // An empty string means success throughout this function. The text is stored as typed; whether
    // the database can be opened is not tested here.
    if (option == QLatin1String("--db")) {
        o.url = value;
        return {};
    }
    if (option == QLatin1String("--db-password-file")) {
        o.passwordFile = value;
        return {};
    }
    if (option == QLatin1String("--company") || option == QLatin1String("--group")) {
        bool ok = false;
        // The whole text must be a decimal number that fits in 64 bits: "12x", an empty value and
        // an overflowing one all clear ok.
        const qint64 code = value.toLongLong(&ok);
        const bool company = option == QLatin1String("--company");
        // 0 and negative numbers are refused too, so a stored code is at least 1. The three texts
        // go into a single arg call, so a "%2" typed in the value is shown as it is and not filled
        // in.
        if (!ok || code <= 0)
            return QStringLiteral("%1 espera o código de %2 (um número maior que zero), não "
                                  "\"%3\"")
                .arg(option,
                     company ? QStringLiteral("uma empresa") : QStringLiteral("um grupo de ICMS"),
                     value);
        (company ? o.company : o.group) = code;
        return {};
    }
    // Reached for --format alone, since the branches above return for the other options that
    // takesValue lists.
    const std::optional<CheckFormat> format = formatNamed(value);
    if (!format)
        return QStringLiteral("--format espera text, tsv ou json, não \"%1\"").arg(value);
    o.format = *format;
    return {};
}

} // namespace

// Options may come in any order, and when one is repeated the last value wins. With no arguments
// at all the defaults come back as valid options.
CheckArguments parseCheckArguments(const QStringList& args) {
    CheckArguments result;
    CheckOptions o;
    // Starts at 1 because args[0] is the program's name.
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Help ends the reading at once, so nothing after it is checked; a mistake before it has
        // already returned its problem.
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            result.help = true;
            return result;
        }
        if (takesValue(a)) {
            // Guards the args[++i] below, which would otherwise read past the end when the option
            // is the last argument.
            if (i + 1 >= args.size()) {
                result.problem = QStringLiteral("%1 precisa de um valor").arg(a);
                return result;
            }
            // The next argument is taken whatever it looks like, and ++i keeps the loop from
            // reading it again: "--db --icms" sets the url to "--icms" and does not turn icms on.
            result.problem = applyValue(a, args[++i], o);
            if (!result.problem.isEmpty())
                return result;
        } else if (a == QLatin1String("--all-rules")) {
            o.allRules = true;
        } else if (a == QLatin1String("--icms")) {
            o.icms = true;
        } else {
            // An argument that starts with a dash is reported as an unknown option, anything else,
            // an empty argument included, as an unexpected one.
            result.problem = a.startsWith('-') ? QStringLiteral("opção desconhecida: %1").arg(a)
                                               : QStringLiteral("argumento inesperado: %1").arg(a);
            return result;
        }
    }
    // Tested after the loop so that "--group 3 --icms" is as good as the other order. The test
    // asks whether a group was given, not what its code is.
    if (o.group && !o.icms) {
        result.problem = QStringLiteral("--group só vale com --icms");
        return result;
    }
    // The one place where options is filled; the earlier returns leave it empty.
    result.options = o;
    return result;
}

QString checkShortUsage() {
    return QStringLiteral(
        "uso: korva-check [--db URL] [--db-password-file ARQUIVO]\n"
        "                 [--company N] [--format text|tsv|json] [--all-rules]\n"
        "     korva-check --icms [--db URL] [--db-password-file ARQUIVO] [--group N]\n"
        "                 [--company N] [--format F] [--all-rules]\n"
        "     korva-check --help mostra as opções e os formatos\n");
}

// The text holds a single place marker, %1, for the demo database. Another percent sign followed
// by a digit would be taken as a marker as well.
QString checkUsage(const QString& defaultDatabase) {
    return QStringLiteral(
               "uso: korva-check [--db URL] [--db-password-file ARQUIVO]\n"
               "                 [--company N] [--format text|tsv|json] "
               "[--all-rules]\n"
               "     korva-check --icms [--db URL] [--group N] [--company N] "
               "[--format text|tsv|json] [--all-rules]\n"
               "\n"
               "Passa os parâmetros de compra de gado gravados pelas regras da gravação e\n"
               "mostra, por empresa, a primeira regra que recusa o registro, ou \"ok\".\n"
               "Com --icms faz o mesmo com os itens dos grupos de ICMS: uma linha por item,\n"
               "com o grupo, o item, o destino, a categoria, a natureza de operação e a\n"
               "situação tributária.\n"
               "Só lê o banco: nada do que as regras calculam é gravado.\n"
               "\n"
               "  --db URL       arquivo SQLite ou postgresql://usuario@servidor:porta/banco\n"
               "                 (sem --db: a variável KORVA_DB; sem ela, o banco de\n"
               "                 demonstração %1);\n"
               "                 a senha de um postgresql:// vem de PGPASSWORD, ~/.pgpass ou\n"
               "                 --db-password-file (na URL, outros usuários a veem)\n"
               "  --db-password-file ARQUIVO\n"
               "                 a senha da URL postgresql://, na primeira linha do ARQUIVO\n"
               "                 (legível só pelo dono: chmod 600)\n"
               "  --company N    só a empresa N; com --icms, a empresa da sessão, cujas contas\n"
               "                 contábeis as regras do crédito presumido consultam (padrão: 1)\n"
               "  --icms         os itens dos grupos de ICMS em vez dos parâmetros\n"
               "  --group N      com --icms, só os itens do grupo de código N\n"
               "  --format F     text (padrão): a chave e o resultado alinhados;\n"
               "                 tsv: as colunas da chave, regra e mensagem separadas por\n"
               "                 tabulação, cabeçalho primeiro; json: uma lista de registros\n"
               "                 com suas falhas\n"
               "  --all-rules    todas as regras que recusam cada registro, não só a primeira\n"
               "                 (uma regra que depende do que uma falha anterior limpou ou\n"
               "                 calculou encerra o registro, como na gravação)\n"
               "  -h, --help     mostra este texto\n"
               "\n"
               "Saída 0 quando todos os registros passam, 1 quando algum é recusado, 2 quando os\n"
               "argumentos estão errados, a empresa não tem parâmetros, o grupo não existe ou\n"
               "não tem itens, ou o banco falhou.\n")
        .arg(defaultDatabase);
}
