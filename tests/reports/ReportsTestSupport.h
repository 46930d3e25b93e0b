#pragma once
// What the report tests start from: a shop's data on the store of the suite's
// parameter (tests/reports/ReportShop.h) open as the global data object (its
// location's provider gives the number captions), scripted message boxes and
// print dialogs, and the program's printer object pointed at a recording or
// at PDF files. Its suites are TEST_P, instantiated with everyStore().

#include "core/clsData.h"
#include "platform/print/PrintDialogs.h"
#include "platform/print/PrinterObject.h"
#include "platform/runtime/MessageService.h"
#include "tests/platform/print/PrintTestSupport.h"
#include "tests/reports/ReportShop.h"

#include <QtCore/QSettings>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

class ReportFixture : public ::testing::Test, public ::testing::WithParamInterface<Store> {
protected:
    void SetUp() override
    {
        reporttest::makeShop(shop, GetParam());
        if (HasFatalFailure()) { return; }
        // Provider 2 captions its numbers "Serial Number" and "Card Number".
        setDefault(QStringLiteral("DefaultProvider"), 2);
        openShop();
    }
    void TearDown() override
    {
        printer.reset();
        gclsData.reset();
        shop.reset();
        unregisterNewFolderFiles(QStringLiteral("reports"));
        QSettings().remove(QStringLiteral("Database"));
    }

    // Opens the global data object on the shop as the start-up does.
    void openShop() { reporttest::openShop(*shop); }
    // Sets a number of the location's settings row, as the settings window keeps it.
    void setDefault(const QString& column, int value)
    {
        shop->execute(System, QStringLiteral("UPDATE DEFAULTS SET [%1] = %2").arg(column).arg(value));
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

    std::optional<StoreFolder> shop;
    TempFolder pdfs;
    ScopedScriptedMessages messages;
    print::ScopedScriptedPrintDialogs dialogs;
    std::optional<print::ScopedPrinterOutput> printer;
};
