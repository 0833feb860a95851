#include "host/app/SqlOptions.h"

#include <QDate>
#include <QDateTime>

namespace {

// A value of -p as the statement receives it; nothing when the value cannot be read.
std::optional<QVariant> parseValue(const QString& text, QString& problem) {
    if (text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return QVariant();
    if (text.size() >= 2 && text.startsWith('\'') && text.endsWith('\''))
        return QVariant(
            text.mid(1, text.size() - 2).replace(QLatin1String("''"), QLatin1String("'")));
    if (text.startsWith(QLatin1String("date:"))) {
        const QString d = text.mid(5);
        QDateTime dt = QDateTime::fromString(d, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(d, Qt::ISODate), QTime(0, 0));
        if (!dt.isValid()) {
            problem = QStringLiteral("data inválida em -p: %1 (use date:AAAA-MM-DD ou "
                                     "date:AAAA-MM-DDTHH:MM:SS)")
                          .arg(d);
            return std::nullopt;
        }
        return QVariant(dt);
    }
    bool ok = false;
    const qlonglong whole = text.toLongLong(&ok);
    if (ok)
        return QVariant(whole);
    const double number = text.toDouble(&ok);
    if (ok)
        return QVariant(number);
    return QVariant(text);
}

// "-p :NAME=VALUE" into the map; false with the problem when it is not of that form.
bool addParameter(const QString& argument, QVariantMap& params, QString& problem) {
    const qsizetype eq = argument.indexOf('=');
    QString name = eq < 0 ? QString() : argument.left(eq).trimmed();
    if (name.startsWith(':'))
        name = name.mid(1);
    if (eq < 0 || name.isEmpty()) {
        problem = QStringLiteral("-p espera :NOME=VALOR, não \"%1\"").arg(argument);
        return false;
    }
    const std::optional<QVariant> value = parseValue(argument.mid(eq + 1), problem);
    if (!value)
        return false;
    params.insert(name, *value);
    return true;
}

} // namespace

SqlArguments parseSqlArguments(const QStringList& args) {
    SqlArguments result;
    SqlOptions o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            result.help = true;
            return result;
        }
        const bool takesValue =
            a == QLatin1String("--db") || a == QLatin1String("-e") || a == QLatin1String("-p");
        if (takesValue && i + 1 >= args.size()) {
            result.problem = QStringLiteral("%1 precisa de um valor").arg(a);
            return result;
        }
        if (a == QLatin1String("--db"))
            o.url = args[++i];
        else if (a == QLatin1String("-e"))
            o.statements << args[++i];
        else if (a == QLatin1String("-p")) {
            if (!addParameter(args[++i], o.params, result.problem))
                return result;
        } else if (a == QLatin1String("--init"))
            o.init = true;
        else {
            result.problem = a.startsWith('-')
                                 ? QStringLiteral("opção desconhecida: %1").arg(a)
                                 : QStringLiteral("argumento inesperado: %1 (o comando vai em -e "
                                                  "ou na entrada padrão)")
                                       .arg(a);
            return result;
        }
    }
    result.options = o;
    return result;
}

QString sqlShortUsage() {
    return QStringLiteral(
        "uso: korva-sql [--db URL] [--init] [-p :NOME=VALOR ...] [-e SQL ...]\n"
        "     korva-sql --help mostra as opções, a sintaxe dos parâmetros e um exemplo\n");
}

QString sqlUsage(const QString& defaultDatabase) {
    return QStringLiteral(
               "uso: korva-sql [--db URL] [--init] [-p :NOME=VALOR ...] [-e SQL ...]\n"
               "\n"
               "Executa comandos no dialeto do banco do host (Oracle) pela camada de acesso a\n"
               "dados do módulo e imprime as linhas separadas por tabulação, cabeçalho primeiro.\n"
               "\n"
               "  --db URL    arquivo SQLite ou postgresql://usuario@servidor:porta/banco\n"
               "              (padrão: %1, criado no primeiro uso)\n"
               "  --init      cria ou atualiza o esquema e carrega os dados de demonstração se o\n"
               "              banco estiver vazio; só --init cria um arquivo SQLite que não "
               "existe\n"
               "  -e SQL      comando a executar (pode repetir)\n"
               "  -p :N=V     valor do parâmetro :N em todos os comandos (pode repetir)\n"
               "  -h, --help  mostra este texto\n"
               "\n"
               "Sem -e, os comandos são lidos da entrada padrão, separados por uma linha que\n"
               "contém apenas \"/\".\n"
               "\n"
               "Valores de -p: null; 'texto' (entre aspas simples, '' para uma aspa); "
               "date:2026-12-15\n"
               "ou date:2026-12-15T08:30:00; um número (12, 1.5); qualquer outro texto como "
               "está.\n"
               "\n"
               "Exemplo:\n"
               "  korva-sql --db demo.sqlite -p :empresa=1 \\\n"
               "      -e \"select razao_social from korva_fis.empresa where codigo_empresa = "
               ":empresa\"\n"
               "\n"
               "Saída 0 quando tudo correu bem, 1 quando um comando ou o banco falhou, 2 quando "
               "os\n"
               "argumentos estão errados.\n")
        .arg(defaultDatabase);
}
