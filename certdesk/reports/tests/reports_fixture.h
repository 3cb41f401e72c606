#pragma once
// The desk's printouts on copies of the test fixtures: a logged-in main
// window with the reports attached, the modal windows answered by script,
// the previews written to PDF and read back as text, the workbooks read
// back independently, the desktop's opener replaced by a script that notes
// the files it is given.
#include "certdesk/desk_session.h"
#include "certdesk/main_window.h"
#include "certdesk/reports/desk_reports.h"
#include "certdesk/reports/register_reports.h"
#include "certdesk/testing/fixture_desk.h"

#include "platform/db/connection.h"
#include "platform/files/file_names.h"
#include "platform/db/testing/scratch_database.h"
#include "platform/widgets/testing/modal_script.h"

#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace certdesk::reports::testing {

using zel::widgets::testing::ModalScript;

inline const QString kInformation = QStringLiteral("Информация");
inline const QString kError = QStringLiteral("Ошибка");
inline const QString kPreview = QStringLiteral("Предварительный просмотр");
inline const QString kOrganisations = QStringLiteral("Справочник организаций");

class ReportsTest : public certdesk::testing::FixtureDesk {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A logged-in window (the administrator unless told) with the whole register shown.
    MainWindow& open(bool oaProcedures = false);
    RegisterReports& reports() { return *reports_; }
    void trigger(const char* caption);

    // Answers the preview: writes it to a PDF and closes it; the PDF's text.
    ModalScript::Action savePreview(QString* text);
    // Answers a message box with OK, noting its text.
    static ModalScript::Action noteMessage(QStringList* texts);
    // Marks the organisations with the right mouse button in this order and chooses.
    static ModalScript::Action pickOrganisations(const QStringList& names);

    // Rows of a query on the certificate database, as its owner; values joined by "|".
    QStringList query(const QString& sql);
    // The files the desktop's opener was given, waiting for them to come.
    QStringList opened(int expected);
    // Where the user's documents are (the user's folder settings).
    static void setDocumentsFolder(const QString& folder);
    // The documents folder's files.
    QStringList documents() const;

    std::unique_ptr<DeskSession> session_;
    std::unique_ptr<MainWindow> window_;
    RegisterReports* reports_ = nullptr;
    QTemporaryDir scratch_;
    QString openerLog_;
    QString previousOpener_;
};

// The text of a PDF (pdftotext, layout kept).
QString pdfText(const QString& path);
// The workbook as read_workbook.py reads it: its first sheet.
QJsonObject firstSheet(const QString& path);
QString cell(const QJsonObject& sheet, const QString& at);
QString border(const QJsonObject& sheet, const QString& at);

}  // namespace certdesk::reports::testing
