#pragma once
// Text files whose lines are rows of columns: comma-separated with double-quote
// handling, tab-separated or split at a given delimiter, or fixed-width. The
// caller declares the columns, opens a file, then reads a line and takes each
// column's value, or sets the values, formats a row and writes it. Column errors
// are raised as AppError of source "FormatFile Object", numbered &H80040000 plus
// the code below; reading and opening report failure by answering false.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>
#include <vector>

class clsTextFile;

class clsFormatFile {
public:
    enum ErrorCode : long {
        ErrColumnWidth = 1050,
        ErrColumnFormat = 1051,
        ErrColumnJust = 1052,
        ErrColumnNumber = 1053,
    };

    static QString errorSource();

    clsFormatFile();
    ~clsFormatFile();
    clsFormatFile(const clsFormatFile&) = delete;
    clsFormatFile& operator=(const clsFormatFile&) = delete;

    // In block mode the column setters act on StartCol..EndCol instead of the
    // column given. Switching it off sets both bounds to -1 (first / last column).
    bool BlockMode() const { return m_blockMode; }
    void setBlockMode(bool bFlag);

    // -1 before any column is declared, 0 after ClearColumns.
    int ColumnCount() const { return m_columnCount; }
    // Reserves columns 0..iCount (for iCount > 0) without changing ColumnCount.
    void setColumnCount(int iCount);

    QVariant ColumnData(int ColNum) const;
    void setColumnData(int ColNum, const QVariant& ColData);
    QString ColumnFormat(int ColNum) const;
    void setColumnFormat(int ColNum, const QString& ColFormat);
    QString ColumnJust(int ColNum) const;
    // "L" (or empty when formatting), "R" or "C" by its first letter; kept as given.
    void setColumnJust(int ColNum, const QString& ColJust);
    int ColumnWidth(int ColNum) const;
    void setColumnWidth(int ColNum, int ColWidth);

    bool CSVFlag() const { return m_csvFlag; }
    void setCSVFlag(bool value) { m_csvFlag = value; }
    // Used when CSVFlag is off; with neither flag rows are fixed-width.
    bool TABFlag() const { return m_tabFlag; }
    void setTABFlag(bool value) { m_tabFlag = value; }

    int StartCol() const { return m_startCol; }
    void setStartCol(int iCol);
    int EndCol() const { return m_endCol; }
    void setEndCol(int iCol);

    // The last line read or row formatted.
    const QString& RowBuffer() const { return m_rowBuffer; }
    int FileNum() const { return m_fileNum; }
    // The line of the file that RowBuffer was last read from, counted from 1
    // with blank lines included; 0 before the first read.
    long LineNumber() const { return m_lineNumber; }
    // What the line last split held: its fields (a delimited line's counted
    // past the declared columns too: the separators outside quotes and one;
    // a fixed-width line's, the columns it reaches), whether its last field
    // was a quoted value closed by its quote, and whether a quote was left
    // open at its end.
    int FieldCount() const { return m_fieldCount; }
    bool LastFieldQuoted() const { return m_lastFieldQuoted; }
    bool QuoteLeftOpen() const { return m_quoteLeftOpen; }

    // Declares the next column; a step that fails ends it silently, keeping the
    // steps already done (a negative width adds no column).
    void AddColumn(int ColWidth, const QString& ColFormat, const QString& ColJust);
    void AddColumn(int ColWidth, const QString& ColFormat, const QString& ColJust, const QVariant& ColData);
    void SetRowData(const QVariantList& ColumnVals);
    void ClearColumns();

    // Builds RowBuffer from the column values.
    void FormatRow();
    // As FormatRow, leaving out every column whose value equals sTag (any case).
    void FormatRowNoTAG(const QString& sTag);

    bool OpenRead(const QString& Filename);
    bool OpenWrite(const QString& Filename);   // false when the file exists
    bool OpenAppend(const QString& Filename);
    bool CloseFile();
    // Writes RowBuffer as one line.
    bool WriteLine();

    // Reads the next row that is not blank and splits it into the columns at
    // commas (ReadLine) or at sDelimiter; false at the end of the file or on
    // any read error, leaving the columns as they were.
    bool ReadLine();
    bool ReadLineDelimiter(const QString& sDelimiter);

    // Two-stage reading for texts that must not be split: ReadLineRowBuffer
    // reads one line (an empty one too) and replaces LiteralString by
    // LiteralReplacement; ReadLineFormatClass splits RowBuffer and, in CSV mode,
    // turns LiteralReplacement into LiteralNewValue in each field.
    bool ReadLineRowBuffer();
    bool ReadLineFormatClass();

    bool ReplaceLiterals() const { return m_replaceLiterals; }
    void setReplaceLiterals(bool bReplaceLiterals) { m_replaceLiterals = bReplaceLiterals; }
    const QString& LiteralString() const { return m_literalString; }
    void setLiteralString(const QString& sLiteralString) { m_literalString = sLiteralString; }
    const QString& LiteralReplacement() const { return m_literalReplacement; }
    void setLiteralReplacement(const QString& sLiteralReplacement) { m_literalReplacement = sLiteralReplacement; }
    const QString& LiteralNewValue() const { return m_literalNewValue; }
    void setLiteralNewValue(const QString& sLiteralNewValue) { m_literalNewValue = sLiteralNewValue; }

private:
    struct ColumnDefinition {
        int width = 0;
        QString format;
        QString just;
        QVariant data;
    };

    struct ColumnRange {
        int first;
        int last;
    };

    ColumnRange GetColumnRange(int ColNum);
    void NormalizeBlockRange();
    [[noreturn]] void RaiseFormatFileError(long code) const;

    const ColumnDefinition& columnForRead(int ColNum) const;
    ColumnDefinition& columnForWrite(int index);
    bool open(const QString& Filename, int mode);
    bool readRow(const QString& separator, bool literalFields);
    bool readNonBlankLine();
    void splitRow(const QString& separator, bool literalFields);
    void formatRow(const QString* tag);

    std::unique_ptr<clsTextFile> m_textFile;
    int m_fileNum = 0;
    long m_lineNumber = 0;
    int m_fieldCount = 0;
    bool m_lastFieldQuoted = false;
    bool m_quoteLeftOpen = false;
    QString m_rowBuffer;
    int m_columnCount = -1;
    bool m_csvFlag = false;
    bool m_tabFlag = false;
    bool m_replaceLiterals = false;
    QString m_literalString;
    QString m_literalReplacement;
    QString m_literalNewValue;
    int m_startCol = 0;
    int m_endCol = 0;
    bool m_blockMode = false;
    std::vector<ColumnDefinition> m_columns;
    mutable QString m_errorValue;  // the value the next class error names
};
