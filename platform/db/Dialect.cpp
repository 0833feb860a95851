#include "platform/db/Dialect.h"

#include "platform/db/EngineDriver.h"
#include "platform/db/dialect/SetRole.h"
#include "platform/db/dialect/Tokenizer.h"
#include "platform/db/dialect/Translator.h"

namespace db {

Translation translate(const QString& hostSql, Engine engine, const HostProfile& host) {
    return translate(hostSql, engineDriver(engine).rules(), host);
}

Translation translate(const QString& hostSql, const DialectRules& rules, const HostProfile& host) {
    Translator t(hostSql, rules, host);
    return t.run();
}

TranslationCache::TranslationCache(const DialectRules& rules, const HostProfile& host,
                                   size_t capacity)
    : rules_(rules), host_(host), capacity_(capacity > 0 ? capacity : 1) {}

std::shared_ptr<const Translation> TranslationCache::get(const QString& hostSql) {
    if (isSetRole(hostSql))
        return std::make_shared<const Translation>(translate(hostSql, rules_, host_));
    auto found = index_.find(hostSql);
    if (found != index_.end()) {
        order_.splice(order_.begin(), order_, found.value());
        return order_.front().translation;
    }
    auto translation = std::make_shared<const Translation>(translate(hostSql, rules_, host_));
    if (order_.size() >= capacity_) {
        index_.remove(order_.back().text);
        order_.pop_back();
    }
    order_.push_front(Entry{hostSql, translation});
    index_.insert(hostSql, order_.begin());
    return translation;
}

QStringList hostParameterNames(const QString& hostSql) {
    QStringList names;
    try {
        for (const Token& t : tokenize(hostSql))
            if (t.kind == Kind::Param && !names.contains(t.up, Qt::CaseInsensitive))
                names.append(t.up);
    } catch (const TranslationError&) {
        return {};
    }
    return names;
}

bool holdsNoStatement(const QString& hostSql) {
    try {
        return tokenize(hostSql).front().kind == Kind::End;
    } catch (const TranslationError&) {
        return false;
    }
}

} // namespace db
