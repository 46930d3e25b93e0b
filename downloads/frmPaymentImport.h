#pragma once
// The statement import window: the person picks the provider (which brings
// its statement template, and any other template may be picked), the
// statement file and, where the statement does not carry it, the period;
// Import reads the file into the provider's statement table under a new
// payment batch, the progress bar following the file's length. Lines that do
// not read are listed with their line numbers and reasons, and then nothing
// is saved; lines the template leaves out are listed too. A statement that
// went into a batch before is imported again only when the person answers Yes
// to the question that names that batch. An imported batch opens in the batch
// window.

#include "downloads/PaymentImport.h"

#include <QtWidgets/QWidget>
#include <memory>

class DateCombo;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace dao {
class Database;
}

class frmPaymentImport : public QWidget {
    Q_OBJECT
public:
    explicit frmPaymentImport(QWidget* parent = nullptr);
    ~frmPaymentImport() override;

    // The database imported into; the data database of the global data object
    // when none is set.
    void setDataDatabase(std::shared_ptr<dao::Database> db) { m_db = std::move(db); }
    std::shared_ptr<dao::Database> dataDatabase() const;

    // Window load: the providers and templates. Called by the first show.
    void Load();

    QComboBox* cboProvider() const { return m_cboProvider; }
    QComboBox* cboTemplate() const { return m_cboTemplate; }
    QLineEdit* txtFileName() const { return m_txtFileName; }
    DateCombo* datStartDate() const { return m_datStartDate; }
    DateCombo* datEndDate() const { return m_datEndDate; }
    QPushButton* cmdBrowse() const { return m_cmdBrowse; }
    QPushButton* cmdImport() const { return m_cmdImport; }
    QProgressBar* prgImport() const { return m_prgImport; }
    QListWidget* lstLines() const { return m_lstLines; }
    QLabel* lblResult() const { return m_lblResult; }
    const downloads::ImportResult& lastResult() const { return m_result; }

public Q_SLOTS:
    // The provider's own template becomes the template chosen.
    void cboProvider_Click();
    void cmdBrowse_Click();
    void cmdImport_Click();

Q_SIGNALS:
    void imported(long batchPaymentNum);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The import's request from the window; empty when something is missing
    // (the person was told what).
    bool buildRequest(downloads::ImportRequest& request);
    void showResult(const downloads::ImportResult& result);
    // The statement went into a batch before: answers whether the person
    // wants it imported again all the same.
    bool askImportAgain(const downloads::ImportResult& result);

    std::shared_ptr<dao::Database> m_db;
    QComboBox* m_cboProvider = nullptr;
    QComboBox* m_cboTemplate = nullptr;
    QLineEdit* m_txtFileName = nullptr;
    QPushButton* m_cmdBrowse = nullptr;
    DateCombo* m_datStartDate = nullptr;
    DateCombo* m_datEndDate = nullptr;
    QPushButton* m_cmdImport = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QProgressBar* m_prgImport = nullptr;
    QListWidget* m_lstLines = nullptr;
    QLabel* m_lblResult = nullptr;
    downloads::ImportResult m_result;
    bool m_loaded = false;
};
