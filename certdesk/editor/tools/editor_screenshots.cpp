// Pictures of the editor "Выдача справки" for looking at: every page of an
// existing certificate (with a scheme and documents), a new certificate, and
// an issued certificate as an operator sees it (locked).
//
// Usage: editor_screenshots OUT_DIR KEY ISSUED_KEY (run by scripts/editor-screenshots.sh)
// The servers and databases come from ZEL_SHOT_SERVER, ZEL_SHOT_REGISTRY and
// ZEL_SHOT_CERTIFICATES; the users' password from ZEL_SHOT_PASSWORD.
#include "certdesk/desk_session.h"
#include "certdesk/editor/certificate_editor.h"
#include "certdesk/editor/document_list.h"

#include "platform/picture/jpeg_codec.h"
#include "platform/widgets/testing/modal_script.h"
#include "platform/widgets/testing/window_picture.h"
#include "platform/widgets/translations.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

using zel::widgets::testing::Child;

// Ten rounds of event processing, 20 ms apart (about 200 ms), so that layouts and repaints are
// done before a window is pictured.
void settle()
{
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

// A 600×450 white drawing with a framed, labelled house and a ground line. It is stored as JPEG in
// the editor so that the scheme page has a picture to show.
QImage sampleScheme()
{
    QImage image(600, 450, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(150, 120, 260, 180);
    p.drawLine(0, 380, 600, 380);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
    p.drawText(QRect(150, 120, 260, 180), Qt::AlignCenter, QStringLiteral("Жилой дом"));
    p.drawText(20, 420, QStringLiteral("ул. Ленина"));
    return image;
}

}  // namespace

// Exits with 2 on wrong arguments, 1 if any login or picture failed, and 0 otherwise.
int main(int argc, char* argv[])
{
    // The application object must exist before translations load and before any widget is made.
    QApplication app(argc, argv);
    zel::widgets::LoadQtTranslations();
    if (argc != 4) {
        std::fputs("usage: editor_screenshots OUT_DIR KEY ISSUED_KEY\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("."));
    // QByteArray::toInt gives 0 for text that is not a number.
    const int32_t key = QByteArray(argv[2]).toInt();
    const int32_t issuedKey = QByteArray(argv[3]).toInt();
    int failures = 0;
    // Waits for the window to settle, then saves it; a failure is counted and the run goes on to
    // the next picture.
    const auto shot = [&](QWidget* window, const QString& name) {
        settle();
        if (!zel::widgets::testing::SaveWindowPicture(window, out.filePath(name))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            ++failures;
        }
    };
    // Message boxes (the earlier-certificate notice) are pictured and answered.
    zel::widgets::testing::ModalScript boxes(600000);
    // Makes a session on the servers and databases named in the environment, with the same server
    // for the registry and the certificates. It returns an empty pointer when login fails, so the
    // caller's if skips all the pictures.
    const auto session = [&](const char* user) {
        auto desk = std::make_unique<certdesk::DeskSession>();
        desk->settings().adrServerName = desk->settings().serverName = qEnvironmentVariable("ZEL_SHOT_SERVER");
        desk->settings().adrDbName = qEnvironmentVariable("ZEL_SHOT_REGISTRY");
        desk->settings().dbName = qEnvironmentVariable("ZEL_SHOT_CERTIFICATES");
        desk->setLoginUser(QString::fromLatin1(user));
        // Local to the lambda, so it answers the login dialog only while login runs; the password
        // and OK button are found by object name.
        zel::widgets::testing::ModalScript script;
        script.on(QStringLiteral("Регистрация пользователя"), [&](QDialog* dialog) {
            Child<QLineEdit>(dialog, QStringLiteral("password"))->setText(qEnvironmentVariable("ZEL_SHOT_PASSWORD"));
            Child<QPushButton>(dialog, QStringLiteral("ok"))->click();
        });
        QWidget parent;
        if (!desk->login(&parent)) {
            std::fprintf(stderr, "%s could not log in\n", user);
            ++failures;
            return std::unique_ptr<certdesk::DeskSession>();
        }
        return desk;
    };

    // Made outside the editor block so the document files still exist while the editor lists them.
    QTemporaryDir folder;
    if (auto desk = session("kuznecova")) {
        const auto context = certdesk::editor::EditorContext::of(*desk);
        {
            certdesk::editor::CertificateEditor editor(context);
            editor.load(key);
            editor.resize(900, 720);
            QStringList files;
            // Each document is a one-byte file with the given name.
            for (const char* name : {"заявление.pdf", "копия паспорта.jpg", "договор аренды.docx"}) {
                QFile file(folder.filePath(QString::fromUtf8(name)));
                file.open(QIODevice::WriteOnly);
                file.write("x");
                files.append(file.fileName());
            }
            editor.addDocuments(files);
            // Set after load so the loaded certificate's own picture does not replace the sample
            // scheme.
            editor.picture().setStored(zel::picture::encodeJpeg(sampleScheme()));
            editor.show();
            auto* pages = Child<QTabWidget>(&editor, QStringLiteral("pages"));
            const char* const names[] = {"1-editor-data.png", "2-editor-scheme.png", "3-editor-service.png",
                                         "4-editor-other.png", "5-editor-documents.png"};
            // One picture per tab, named in tab order from names.
            for (int i = 0; i < pages->count(); ++i) {
                pages->setCurrentIndex(i);
                shot(&editor, QString::fromLatin1(names[i]));
            }
            // Each editor lives in its own block and is destroyed before the next one is made.
            editor.hide();
        }
        {
            certdesk::editor::CertificateEditor editor(context);
            editor.load(0);
            editor.resize(900, 720);
            editor.show();
            shot(&editor, QStringLiteral("6-editor-new.png"));
            editor.hide();
        }
        {
            certdesk::editor::CertificateEditor editor(context);
            editor.load(issuedKey);
            editor.resize(900, 720);
            editor.show();
            shot(&editor, QStringLiteral("7-editor-issued-operator.png"));
            // Index 2 is the third tab, the one the file names call "service".
            Child<QTabWidget>(&editor, QStringLiteral("pages"))->setCurrentIndex(2);
            shot(&editor, QStringLiteral("8-editor-issued-service.png"));
            editor.hide();
        }
    }
    return failures == 0 ? 0 : 1;
}
