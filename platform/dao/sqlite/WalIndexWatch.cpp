#include "platform/dao/sqlite/WalIndexWatch.h"

#include <atomic>
#include <cstring>
#include <sqlite3.h>

namespace dao::store {

namespace {

// Where the header's "made" byte (isInit) stands in each copy.
constexpr std::size_t kMadeByte = 12;
// The size of each region of the index, as SQLite maps them.
constexpr int kIndexRegion = 32768;

} // namespace

WalIndexWatch::WalIndexWatch(sqlite3* handle) : m_handle(handle) {}

WalIndexWatch::~WalIndexWatch() { release(); }

void WalIndexWatch::release()
{
    m_index = nullptr;
    m_marked = false;
}

bool WalIndexWatch::map()
{
    if (m_index) { return true; }
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(m_handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap) {
        return false;
    }
    // The first region, where the header stands, as the connection maps it
    // already (not made when it is not there yet).
    volatile void* region = nullptr;
    if (file->pMethods->xShmMap(file, 0, kIndexRegion, 0, &region) != SQLITE_OK || !region) { return false; }
    m_index = static_cast<const volatile unsigned char*>(region);
    return true;
}

bool WalIndexWatch::readHeader(unsigned char* out) const
{
    unsigned char second[kHeaderBytes];
    // As SQLite reads it: the first copy, then the second, which a commit
    // writes before the first.
    for (std::size_t i = 0; i < kHeaderBytes; ++i) { out[i] = m_index[i]; }
    std::atomic_thread_fence(std::memory_order_acquire);
    for (std::size_t i = 0; i < kHeaderBytes; ++i) { second[i] = m_index[kHeaderBytes + i]; }
    return out[kMadeByte] != 0 && std::memcmp(out, second, kHeaderBytes) == 0;
}

void WalIndexWatch::mark()
{
    m_marked = map() && readHeader(m_header);
    // What the file is asked next is read after the mark.
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

bool WalIndexWatch::unmovedSinceMark() const
{
    if (!m_marked || !m_index) { return false; }
    unsigned char now[kHeaderBytes];
    return readHeader(now) && std::memcmp(now, m_header, kHeaderBytes) == 0;
}

} // namespace dao::store
