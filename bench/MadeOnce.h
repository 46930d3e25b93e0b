#pragma once
// What a benchmark program measures on: a large shop on the PostgreSQL server
// the program starts (as the tests start theirs), made once per run, on the
// first benchmark that asks for it; making it is not what is measured. When
// the server could not start or the shop could not be made, every benchmark
// that asks is told why, and nothing is tried again.

#include "tests/support/PgCluster.h"

#include <QtCore/QString>
#include <functional>
#include <memory>

namespace bench {

template <typename T>
class MadeOnce {
public:
    // Makes the shop on the running server; null with why when it cannot.
    using Make = std::function<std::unique_ptr<T>(PgCluster& server, QString& why)>;

    explicit MadeOnce(Make make) : m_make(std::move(make)) {}

    // The shop, made on the first call; null with why (when `why` is given)
    // when it could not be made.
    T* get(QString* why)
    {
        if (!m_tried) {
            m_tried = true;
            if (PgCluster* server = PgCluster::instance()) {
                m_made = m_make(*server, m_failure);
            } else {
                m_failure = PgCluster::failure();
            }
        }
        if (!m_made && why) { *why = m_failure; }
        return m_made.get();
    }

private:
    Make m_make;
    std::unique_ptr<T> m_made;
    QString m_failure;
    bool m_tried = false;
};

} // namespace bench
