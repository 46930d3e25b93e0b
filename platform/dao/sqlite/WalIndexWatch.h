#pragma once
// Whether any connection, of this process or another, may have committed to a
// file in WAL mode since a moment, told without a transaction of its own.
// Every commit writes the header of the file's WAL index, the "-shm" file
// beside it that every connection maps and reads without a lock: a header
// as it was when marked means no commit since. Asking the file itself (PRAGMA
// data_version) begins and ends a read transaction, locks taken and given
// back in the system: at each move of a list that was most of its time.
//
// The header is two copies written one after the other, the second first;
// copies that differ are a commit being written, and count as moved. Where
// the index cannot be mapped (no "-shm" file yet, a file not in WAL mode),
// everything counts as moved, and the file is asked as before.
//
// The index is the one the connection's own file maps (SQLite's shared-memory
// method of the file), never opened again here: closing a descriptor of the
// file would give back every lock this process holds on it.

#include <cstddef>

struct sqlite3;

namespace dao::store {

class WalIndexWatch {
public:
    // The main file of the connection `handle`, which outlives the watch.
    explicit WalIndexWatch(sqlite3* handle);
    ~WalIndexWatch();
    WalIndexWatch(const WalIndexWatch&) = delete;
    WalIndexWatch& operator=(const WalIndexWatch&) = delete;

    // Marks the header as it stands, before the file is asked: a commit
    // between the two moves the header past the mark.
    void mark();
    // Forgets the mark (the asking that followed it failed).
    void forget() { m_marked = false; }
    // Whether the header stands as marked.
    bool unmovedSinceMark() const;
    // Lets go of the index; before the connection that maps it closes.
    void release();

    // The bytes of one copy of the header.
    static constexpr std::size_t kHeaderBytes = 48;

private:
    bool map();
    // Both copies of the header, when they agree and the index is made.
    bool readHeader(unsigned char* out) const;

    sqlite3* m_handle;
    const volatile unsigned char* m_index = nullptr;
    unsigned char m_header[kHeaderBytes] = {};
    bool m_marked = false;
};

} // namespace dao::store
