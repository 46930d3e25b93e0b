#pragma once
// What an outside text file (a provider's statement, a list a person saved)
// is written in. Files come from programs of every age: older ones write an
// 8-bit code page, newer ones UTF-8, and a file put together from both holds
// lines of each. Bytes that are valid UTF-8 with a character beyond ASCII
// are UTF-8 (an 8-bit text hardly ever forms such sequences by chance); a
// byte that is no part of valid UTF-8 is 8-bit text, read as Windows-1252,
// the code page the program's own text files are written in.

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

enum class TextEncoding {
    Utf8,         // valid UTF-8 throughout (a file of ASCII alone among them)
    Windows1252,  // bytes no UTF-8 reader takes, and no UTF-8 character
    Mixed,        // both: UTF-8 characters and bytes of an 8-bit code page
};

// Reads a file's bytes as they come, in pieces of any size, and tells what
// they are written in, and where a file that mixes the two does. Lines are
// counted as the text reader counts them: from 1, each ended by CR LF, LF or CR.
class TextEncodingScan {
public:
    void add(QByteArrayView bytes);

    // Of the bytes added so far, taken as the whole file: a character cut
    // short by the file's end is 8-bit text.
    TextEncoding encoding() const;
    // The first line with a UTF-8 character beyond ASCII, and the first with
    // a byte of 8-bit text; 0 where there is none.
    long firstUtf8Line() const { return m_firstUtf8Line; }
    long first8BitLine() const;

    // For a file that mixes the two: the person's words for its first line of
    // the kind other than its first such line, naming both; empty otherwise.
    QString mixedLineReason() const;
    // That line, 0 for a file that does not mix them.
    long mixedLine() const;

private:
    void eightBit();

    long m_line = 1;
    bool m_afterCR = false;
    int m_pending = 0;            // continuation bytes still expected
    unsigned char m_low = 0x80;   // the range the next continuation byte must fall in
    unsigned char m_high = 0xBF;
    long m_firstUtf8Line = 0;
    long m_first8BitLine = 0;
};
