#pragma once

// A host database session with the module's data module adopting it, as after DBSync.
#include "module/DataModuleLibrary.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <memory>

class ModuleDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = testdb::openHost();
        dataModule = std::make_unique<TDataModule_Library>();
        dataModule->Database1->adopt(session.get());
    }
    void TearDown() override {
        dataModule.reset();
        session.reset();
    }

    // Runs a host statement on the session.
    void exec(const QString& sql, const QVariantMap& params = {}) { session->exec(sql, params); }
    bool exists(const QString& sql, const QVariantMap& params) {
        return session->scalar(sql, params).isValid();
    }

    std::unique_ptr<db::Connection> session;
    std::unique_ptr<TDataModule_Library> dataModule;
};
