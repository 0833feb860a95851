/*
 * Turns the command line and standard input of korva-sql into statements, options and parameter
 * values, running nothing itself. parseSqlArguments() walks the arguments once, hands each -p to
 * addParameter() and parseValue(), and stops at the first thing wrong. readSqlInput() takes raw
 * bytes, has invalidUtf8At() check them and then cuts the text into statements. Problems come back
 * as text in the result, and no state is kept between calls.
 */
#include "host/app/SqlOptions.h"

#include <QDate>
#include <QDateTime>

namespace {

// A value of -p as the statement receives it; nothing when the value cannot be read.
std::optional<QVariant> parseValue(const QString& text, QString& problem) {
    // The forms are tried from the most explicit to the least, so quotes are the way to pass a
    // text that looks like something else: null is a null value, 'null' the four letters; 12 is a
    // number, '12' a text.
    if (text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return QVariant();
    // Two characters are the minimum, or a lone quote would count as both the opening and the
    // closing one. Inside, 'a''b' arrives as a'b.
    if (text.size() >= 2 && text.startsWith('\'') && text.endsWith('\''))
        return QVariant(
            text.mid(1, text.size() - 2).replace(QLatin1String("''"), QLatin1String("'")));
    // Once the prefix is there, a date that cannot be read is an error and does not fall through
    // to plain text. The prefix is matched in lower case only.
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
    // Whole numbers are tried first so that 12 stays an integer. One beyond 64 bits fails here and
    // is read as a double: 9223372036854775809 arrives rounded to 9223372036854775808.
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
    // Only the first '=' splits: :x=a=b gives the name x and the value a=b. Spaces around the name
    // are dropped; the value goes to parseValue() untouched.
    const qsizetype eq = argument.indexOf('=');
    QString name = eq < 0 ? QString() : argument.left(eq).trimmed();
    if (name.startsWith(':'))
        name = name.mid(1);
    // Besides a missing '=', this catches an empty name, as in =5 or :=5.
    if (eq < 0 || name.isEmpty()) {
        problem = QStringLiteral("-p espera :NOME=VALOR, não \"%1\"").arg(argument);
        return false;
    }
    const std::optional<QVariant> value = parseValue(argument.mid(eq + 1), problem);
    if (!value)
        return false;
    // A repeated name replaces its earlier value. Names that differ in case are separate entries.
    params.insert(name, *value);
    return true;
}

} // namespace

SqlArguments parseSqlArguments(const QStringList& args) {
    SqlArguments result;
    SqlOptions o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Help wins over whatever follows it, but an error in an earlier argument has already
        // ended the reading.
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            result.help = true;
            return result;
        }
        // These options take the next argument whatever it looks like: -e --init makes --init the
        // statement. The check below lets the branches advance i without testing the bound, so a
        // new option with a value must join this list.
        const bool takesValue = a == QLatin1String("--db") ||
                                a == QLatin1String("--db-password-file") ||
                                a == QLatin1String("-e") || a == QLatin1String("-p");
        if (takesValue && i + 1 >= args.size()) {
            result.problem = QStringLiteral("%1 precisa de um valor").arg(a);
            return result;
        }
        if (a == QLatin1String("--db"))
            o.url = args[++i];
        else if (a == QLatin1String("--db-password-file"))
            o.passwordFile = args[++i];
        else if (a == QLatin1String("-e"))
            o.statements << args[++i];
        else if (a == QLatin1String("-p")) {
            if (!addParameter(args[++i], o.params, result.problem))
                return result;
        } else if (a == QLatin1String("--init"))
            o.init = true;
        else if (a == QLatin1String("--set-role-password"))
            o.setRolePassword = true;
        else {
            result.problem = a.startsWith('-')
                                 ? QStringLiteral("opção desconhecida: %1").arg(a)
                                 : QStringLiteral("argumento inesperado: %1 (o comando vai em -e "
                                                  "ou na entrada padrão)")
                                       .arg(a);
            return result;
        }
    }
    // Tested after the loop so that the two options may come in either order.
    if (o.setRolePassword && !o.init) {
        result.problem = QStringLiteral("--set-role-password só vale com --init");
        return result;
    }
    // Set only here, so a result with help or a problem carries no options.
    result.options = o;
    return result;
}

namespace {

// The length of the UTF-8 sequence starting at bytes[i], 0 when none is valid there (overlong
// forms, surrogates and code points above U+10FFFF included).
int utf8SequenceAt(const QByteArray& bytes, qsizetype i) {
    // Past the end this yields 0, which is no continuation byte, so a sequence cut short by the
    // end of the input comes out invalid without a length check.
    const auto byte = [&](qsizetype k) { return k < bytes.size() ? uchar(bytes[k]) : 0; };
    const uchar c = byte(i);
    const auto continuation = [&](qsizetype k) { return (byte(k) & 0xC0) == 0x80; };
    if (c < 0x80)
        return 1;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII. C3 A3 gives 2;
    // C3 followed by a plain letter gives 0.
    if (c >= 0xC2 && c <= 0xDF)
        return continuation(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const uchar c1 = byte(i + 1);
        // A second byte below A0 after E0 means the code point would fit in two bytes; above 9F
        // after ED it is a surrogate, as in ED A0 80 for U+D800.
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F))
            return 0;
        return continuation(i + 1) && continuation(i + 2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const uchar c1 = byte(i + 1);
        // Below 90 after F0 three bytes would have been enough; above 8F after F4 the code point
        // passes U+10FFFF.
        if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
            return 0;
        return continuation(i + 1) && continuation(i + 2) && continuation(i + 3) ? 4 : 0;
    }
    return 0;
}

} // namespace

QString invalidUtf8At(const QByteArray& bytes) {
    int line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const int n = utf8SequenceAt(bytes, i);
        if (n == 0)
            return QStringLiteral("linha %1, byte %2").arg(line).arg(i - lineStart + 1);
        // A newline byte cannot occur inside a longer sequence, so looking at the first byte is
        // enough.
        if (bytes[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
        i += n;
    }
    return {};
}

SqlInput readSqlInput(const QByteArray& bytes) {
    SqlInput input;
    // Has to come before decoding: QString::fromUtf8() replaces bad bytes silently, and the
    // altered text would end up in a statement.
    if (const QString at = invalidUtf8At(bytes); !at.isEmpty()) {
        input.problem = QStringLiteral("a entrada não é UTF-8 válido (%1)").arg(at);
        return input;
    }
    QString current;
    const auto flush = [&] {
        // Blank text between two separators, or after the last one, adds no statement.
        if (!current.trimmed().isEmpty())
            input.statements << current.trimmed();
        current.clear();
    };
    for (const QString& line : QString::fromUtf8(bytes).split(u'\n')) {
        // Trimming also accepts a separator with spaces or a carriage return beside it. A slash in
        // a longer line, as in a / b, stays part of the statement.
        if (line.trimmed() == u"/")
            flush();
        else
            current += line + u'\n';
    }
    // The last statement needs no separator after it.
    flush();
    return input;
}

QString sqlShortUsage() {
    return QStringLiteral(
        "uso: korva-sql [--db URL] [--db-password-file ARQUIVO]\n"
        "               [--init [--set-role-password]] [-p :NOME=VALOR ...] [-e SQL "
        "...]\n"
        "     korva-sql --help mostra as opções, a sintaxe dos parâmetros e um exemplo\n");
}

QString sqlUsage(const QString& defaultDatabase) {
    // The text repeats the options and value forms accepted by parseSqlArguments() and
    // parseValue(), so a change there has to be made here too. %1 is the only placeholder.
    return QStringLiteral(
               "uso: korva-sql [--db URL] [--db-password-file ARQUIVO]\n"
               "               [--init [--set-role-password]] [-p :NOME=VALOR ...] [-e "
               "SQL ...]\n"
               "\n"
               "Executa comandos no dialeto do banco do host (Oracle) pela camada de acesso a\n"
               "dados do módulo e imprime as linhas separadas por tabulação, cabeçalho primeiro.\n"
               "\n"
               "  --db URL    arquivo SQLite ou postgresql://usuario@servidor:porta/banco\n"
               "              (sem --db: a variável KORVA_DB; sem ela, o banco de demonstração\n"
               "              %1, criado no primeiro uso);\n"
               "              a senha de um postgresql:// vem de PGPASSWORD,\n"
               "              ~/.pgpass ou --db-password-file (na URL, outros usuários a veem)\n"
               "  --db-password-file ARQUIVO\n"
               "              a senha da URL postgresql://, na primeira linha do ARQUIVO\n"
               "              (legível só pelo dono: chmod 600)\n"
               "  --init      cria ou atualiza o esquema e carrega os dados de demonstração se o\n"
               "              banco estiver vazio; só --init cria um arquivo SQLite que não "
               "existe;\n"
               "              a senha da role já guardada no banco é mantida\n"
               "  --set-role-password\n"
               "              com --init, troca a senha da role guardada pela configurada\n"
               "              (KORVA_ROLE_PASSWORD ou role_password= de KORVA_CONFIG)\n"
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
