#include "platform/dao/sqlite/WalIndexWatch.h"

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao::store {

namespace {

// Where the header's "made" byte (isInit) stands in each copy.
constexpr std::size_t kMadeByte = 12;

} // namespace

WalIndexWatch::WalIndexWatch(std::string databasePath) : m_path(std::move(databasePath) + "-shm") {}

WalIndexWatch::~WalIndexWatch() { release(); }

void WalIndexWatch::release()
{
    if (m_index) { ::munmap(const_cast<unsigned char*>(m_index), m_length); }
    m_index = nullptr;
    m_marked = false;
}

bool WalIndexWatch::map()
{
    if (m_index) { return true; }
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) { return false; }
    struct stat info {};
    // Both copies of the header within the file: reading past its end would
    // be a fault, not a value.
    if (::fstat(fd, &info) == 0 && info.st_size >= static_cast<off_t>(2 * kHeaderBytes)) {
        void* at = ::mmap(nullptr, 2 * kHeaderBytes, PROT_READ, MAP_SHARED, fd, 0);
        if (at != MAP_FAILED) {
            m_index = static_cast<const unsigned char*>(at);
            m_length = 2 * kHeaderBytes;
        }
    }
    ::close(fd);
    return m_index != nullptr;
}

bool WalIndexWatch::readHeader(unsigned char* out) const
{
    unsigned char second[kHeaderBytes];
    // As SQLite reads it: the first copy, then the second, which a commit
    // writes before the first.
    std::memcpy(out, m_index, kHeaderBytes);
    std::atomic_thread_fence(std::memory_order_acquire);
    std::memcpy(second, m_index + kHeaderBytes, kHeaderBytes);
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
