#pragma once

#include "platform/db/Engine.h"
#include "platform/db/HostProfile.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <list>
#include <memory>
#include <vector>

namespace db {

class DialectRules;

// One statement ready for an engine. Named parameters of the host text (:name, :1, :OLD_X)
// become the engine's positional placeholders; paramNames lists, for each placeholder in order,
// the parameter it stands for (the same name may appear several times).
struct EngineStatement {
    QString text;
    QStringList paramNames;
};

// A host statement translated for one engine. An anonymous block "BEGIN ... END;" becomes
// several statements, run in order; everything else becomes exactly one, except a text made
// only of blanks and comments, which gives none (nothing to run). A COMMIT or ROLLBACK inside a
// block comes out as a statement whose text is exactly "COMMIT" or "ROLLBACK": the session
// should run it as its own commit or rollback, so that its transaction state stays right.
struct Translation {
    std::vector<EngineStatement> statements;
    // The text was a block: its statements are one unit, all applied or none.
    bool block = false;
};

// Translates a statement written in the host dialect for an engine, the host's objects being
// those the profile names. Throws TranslationError naming the construct it cannot translate.
// Never alters string literals, quoted identifiers or comments. The host's own engine
// (Engine::Oracle) gets the text as written, only the parameter markers turned into
// placeholders.
Translation translate(const QString& hostSql, Engine engine,
                      const HostProfile& host = defaultHostProfile());
Translation translate(const QString& hostSql, const DialectRules& rules, const HostProfile& host);

// Translations of one session, by statement text. Bounded: a console or a screen that pastes
// literals into its statements would otherwise grow it for ever, so the least recently used
// translation goes when it is full. A SET ROLE statement carries a password and is never kept.
class TranslationCache {
public:
    static constexpr size_t kDefaultCapacity = 512;

    TranslationCache(const DialectRules& rules, const HostProfile& host,
                     size_t capacity = kDefaultCapacity);

    // The translation of a text; throws TranslationError (a failure is not remembered).
    std::shared_ptr<const Translation> get(const QString& hostSql);
    size_t size() const { return order_.size(); }
    size_t capacity() const { return capacity_; }

private:
    struct Entry {
        QString text;
        std::shared_ptr<const Translation> translation;
    };

    const DialectRules& rules_;
    const HostProfile& host_;
    size_t capacity_;
    std::list<Entry> order_; // most recently used first
    QHash<QString, std::list<Entry>::iterator> index_;
};

// Read with the translator's own tokenizer, so that literals, quoted names and comments are
// told apart the same way everywhere. A text the tokenizer refuses (an unterminated literal)
// has no parameters and is not empty: running it reports the fault.
// The named parameters of a host statement, in order of first appearance, each once
// (names compared without regard to case).
QStringList hostParameterNames(const QString& hostSql);
// The text is only blanks and comments: there is nothing to run.
bool holdsNoStatement(const QString& hostSql);

} // namespace db
