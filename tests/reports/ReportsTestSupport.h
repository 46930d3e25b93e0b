#pragma once
// What the report tests start from: a data folder open as the global data
// object (its location's provider gives the number captions), scripted
// message boxes and print dialogs, and the program's printer object pointed
// at a recording or at PDF files.

#include "core/clsData.h"
#include "platform/print/PrintDialogs.h"
#include "platform/print/PrinterObject.h"
#include "platform/runtime/MessageService.h"
#include "tests/core/DataFolder.h"
#include "tests/platform/print/PrintTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Provider 2 captions its numbers "Serial Number" and "Card Number".
        folder.setDefault(QStringLiteral("DefaultProvider"), 2);
        openGlobalData(folder.path());
    }
    void TearDown() override
    {
        printer.reset();
        gclsData.reset();
    }

    // Points the program's printer object at a recording with fixed metrics.
    std::shared_ptr<print::RecordingOutput> record(print::PageFormat format = printtest::letter(),
                                                   std::shared_ptr<const print::TextMetrics> metrics = {})
    {
        auto output = metrics ? std::make_shared<print::RecordingOutput>(format, std::move(metrics))
                              : printtest::recording(format);
        printer.reset();
        printer.emplace(output);
        return output;
    }
    // Points the program's printer object at PDF files named `baseName`-1.pdf, ...
    std::shared_ptr<print::PdfOutput> toPdf(const QString& baseName, print::PageFormat format = printtest::letter())
    {
        auto output = std::make_shared<print::PdfOutput>(format, print::PdfOutput::numberedFiles(pdfs.path(), baseName));
        printer.reset();
        printer.emplace(output);
        return output;
    }
    // The boxes shown, their texts only.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const ShownMessage& box : messages.shown()) { texts.append(box.text); }
        return texts;
    }

    DataFolder folder;
    TempFolder pdfs;
    ScopedScriptedMessages messages;
    print::ScopedScriptedPrintDialogs dialogs;
    std::optional<print::ScopedPrinterOutput> printer;
};
