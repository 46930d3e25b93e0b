#include "core/RequireDatabase.h"

#include "core/clsData.h"
#include "platform/runtime/AppError.h"

GivenDatabase& GivenDatabase::operator=(std::shared_ptr<dao::Database> db)
{
    m_program = Program::None;
    if (db && gclsData) {
        if (db == gclsData->dbData()) {
            m_program = Program::Data;
        } else if (db == gclsData->dbSystem()) {
            m_program = Program::System;
        } else if (db == gclsData->dbContracts()) {
            m_program = Program::Contracts;
        }
    }
    m_db = m_program == Program::None ? std::move(db) : nullptr;
    return *this;
}

std::shared_ptr<dao::Database> GivenDatabase::get() const
{
    if (m_program == Program::None) { return m_db; }
    if (!gclsData) { return nullptr; }
    switch (m_program) {
    case Program::Data: return gclsData->dbData();
    case Program::System: return gclsData->dbSystem();
    case Program::Contracts: return gclsData->dbContracts();
    case Program::None: break;
    }
    return nullptr;
}

std::shared_ptr<dao::Database> ownOrOpenDataDatabase(const std::shared_ptr<dao::Database>& own)
{
    if (own) { return own; }
    return gclsData ? gclsData->dbData() : nullptr;
}

std::shared_ptr<dao::Database> requireDataDatabase(const std::shared_ptr<dao::Database>& own, const QString& source)
{
    std::shared_ptr<dao::Database> db = ownOrOpenDataDatabase(own);
    if (!db) { raiseRuntimeError(RuntimeError::ObjectNotSet, source); }
    return db;
}

std::shared_ptr<dao::Database> requireDataDatabase(const QString& source)
{
    return requireDataDatabase(nullptr, source);
}

std::shared_ptr<dao::Database> requireSystemDatabase(const QString& source)
{
    std::shared_ptr<dao::Database> db = gclsData ? gclsData->dbSystem() : nullptr;
    if (!db) { raiseRuntimeError(RuntimeError::ObjectNotSet, source); }
    return db;
}
