// Speed of the certificate editor on a demo desk: opening an existing
// certificate (address, district, previous address, three small documents),
// saving it (annulment of the address's older certificates, a new document,
// the house's mark in the registry), and "Просмотр" (the template prepared
// with the scheme and the preview window shown). Prints per figure the runs,
// the 50th and 95th percentile and the maximum in milliseconds.
//
// Usage: editor_bench --server S --registry DB --desk DB --key N [--runs N]
#include "certdesk/desk_session.h"
#include "certdesk/editor/certificate_editor.h"
#include "certdesk/editor/document_list.h"

#include "platform/com/class_registry.h"
#include "platform/picture/jpeg_codec.h"
#include "platform/report/preview_window.h"
#include "platform/widgets/testing/modal_script.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace certdesk;
using namespace certdesk::editor;

namespace {

// key must be positive to pass the check in main; runs defaults to 20.
struct Options {
    QString server, registry, desk;
    int32_t key = 0;
    int runs = 20;
};

// Sorts a copy and picks the rank p·(n−1) rounded. With 20 runs, p50 takes index 10 (0.5·19+0.5)
// and p95 takes index 18 (0.95·19+0.5 = 18.55, truncated).
void report(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    auto at = [&](double p) { return ms[std::min(ms.size() - 1, size_t(p * double(ms.size() - 1) + 0.5))]; };
    std::printf("%-52s runs %3zu  p50 %7.1f ms  p95 %7.1f ms  max %7.1f ms\n", what, ms.size(), at(0.5), at(0.95), ms.back());
}

// Only wall time is measured here and no events are processed, so a step that must be painted
// processes events itself.
double timed(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Options o;
    const QStringList args = app.arguments();
    // Arguments are read as name-value pairs. A trailing name without a value is dropped, and an
    // unknown name skips its value. A non-numeric --key becomes 0 and is rejected below.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& name = args[i];
        const QString& value = args[i + 1];
        if (name == u"--server")
            o.server = value;
        else if (name == u"--registry")
            o.registry = value;
        else if (name == u"--desk")
            o.desk = value;
        else if (name == u"--key")
            o.key = value.toInt();
        else if (name == u"--runs")
            o.runs = value.toInt();
    }
    if (o.server.isEmpty() || o.registry.isEmpty() || o.desk.isEmpty() || o.key <= 0) {
        std::fputs("usage: editor_bench --server S --registry DB --desk DB --key N [--runs N]\n", stderr);
        return 2;
    }

    // The script must be registered before login(), which raises the dialog titled by this text.
    // The handler fills the user, password and both server and database fields, then presses ok.
    DeskSession session;
    zel::widgets::testing::ModalScript login;
    login.on(QStringLiteral("Регистрация пользователя"), [&](QDialog* dialog) {
        using zel::widgets::testing::Child;
        Child<QLineEdit>(dialog, QStringLiteral("user"))->setText(QStringLiteral("admin"));
        Child<QLineEdit>(dialog, QStringLiteral("password"))->setText(QStringLiteral("Adm1nSpr"));
        Child<QLineEdit>(dialog, QStringLiteral("adrServer"))->setText(o.server);
        Child<QLineEdit>(dialog, QStringLiteral("adrDatabase"))->setText(o.registry);
        Child<QLineEdit>(dialog, QStringLiteral("sprServer"))->setText(o.server);
        Child<QLineEdit>(dialog, QStringLiteral("sprDatabase"))->setText(o.desk);
        zel::widgets::testing::ClickButton(dialog, QStringLiteral("ok"));
    });
    QWidget owner;
    if (!session.login(&owner)) {
        std::fputs("login failed\n", stderr);
        return 1;
    }
    zel::widgets::testing::AnswerMessageBoxes({QMessageBox::No, QMessageBox::Ok});
    // Built once from the logged-in session and shared by the preparing editor and every timed
    // one.
    const EditorContext context = EditorContext::of(session);

    // The certificate as the figures want it: previous address, district,
    // three small documents, a scheme.
    QTemporaryDir folder;
    {
        // Prepares the certificate once, untimed: three 20480-byte files, a white 446×446 JPEG
        // scheme, a usage goal (the stored one if positive, else 1) and the previous address
        // loaded from the registry by adrCode. The editor is destroyed at the end of the block,
        // before any timing starts.
        CertificateEditor e(context);
        e.load(o.key);
        QStringList files;
        for (const char* name : {"заявление.pdf", "копия паспорта.jpg", "план.txt"}) {
            QFile file(folder.filePath(QString::fromUtf8(name)));
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray(20 * 1024, 'x'));
            files.append(file.fileName());
        }
        e.addDocuments(files);
        QImage scheme(446, 446, QImage::Format_RGB32);
        scheme.fill(Qt::white);
        e.picture().setStored(zel::picture::encodeJpeg(scheme));
        e.takeUsageGoal(e.record().idUsageGoal > 0 ? e.record().idUsageGoal : 1, QStringLiteral("цель"));
        const ZelLib::IAddressPtr previous = zel::create<ZelLib::Address>();
        previous.setAdrId(e.record().adrCode);
        session.reestr().GetAddress(previous.get(), zel::VFalse);
        e.takePreviousAddress(previous);
        if (!e.save()) {
            std::fputs("the certificate could not be prepared\n", stderr);
            return 1;
        }
    }

    std::vector<double> open, save, preview;
    for (int run = 0; run < o.runs; ++run) {
        std::unique_ptr<CertificateEditor> e;
        // The open figure covers constructing the editor as well as loading it.
        open.push_back(timed([&] {
            e = std::make_unique<CertificateEditor>(context);
            e->load(o.key);
        }));
        // The run number makes the text differ each time, so every save has an edit to store.
        e->findChild<QLineEdit*>(QStringLiteral("whomTo"))->setText(QStringLiteral("Заявитель %1").arg(run));
        e->documents()->addFile(folder.filePath(QStringLiteral("план.txt")));
        // This keeps the list from growing over the runs: if a load gives 4 rows and one is added,
        // 5 exceeds 4 and the first is removed, so 4 are saved.
        if (e->documents()->rowCount() > 4)
            e->documents()->remove(0);
        save.push_back(timed([&] {
            if (!e->save())
                std::fputs("save failed\n", stderr);
        }));
        e->findChild<QLineEdit*>(QStringLiteral("incomeDate"))->setText(QStringLiteral("01.02.2024"));
        // The window lives only inside the lambda. processEvents shows its first page within the
        // figure, and the window is destroyed before the next run.
        preview.push_back(timed([&] {
            zel::report::PreviewWindow window(e->prepareCertificate(), e->windowTitle(), e.get());
            window.show();
            QApplication::processEvents();
        }));
    }
    report("open an existing certificate", open);
    report("save (annulment, documents, registry write)", save);
    report("preview (prepare, show the first page)", preview);
    return 0;
}
