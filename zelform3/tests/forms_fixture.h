#pragma once
// Tests of the maintenance forms against a throw-away registry made from the
// test fixture. The service and the forms object are created by class id, as
// clients create them; the windows are real (offscreen) and their modal
// windows are answered by a script. Skipped without the test cluster.
#include "ZelForm3_tlb.h"
#include "platform/com/class_registry.h"
#include "platform/db/connection.h"
#include "platform/db/testing/scratch_database.h"
#include "platform/settings/testing/test_folder.h"
#include "platform/widgets/testing/gui_application.h"
#include "platform/widgets/testing/modal_script.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

// Texts in failure messages as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace ZelForm3::testing {

using namespace zel::widgets::testing;

inline const QString kBrowser = QStringLiteral("Адресный Реестр");

// Windows and their children.
inline QAbstractItemView* Grid(QDialog* w, const char* name = "cxvLevel")
{
    return Child<QAbstractItemView>(w, QLatin1String(name));
}
// The texts of a column (by caption) of a grid, in the order shown.
inline QStringList Column(QDialog* w, const QString& caption, const char* grid = "cxvLevel")
{
    QAbstractItemModel* model = Grid(w, grid)->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() != caption)
            continue;
        QStringList texts;
        for (int r = 0; r < model->rowCount(); ++r)
            texts << model->index(r, c).data().toString();
        return texts;
    }
    throw std::runtime_error("No column " + caption.toStdString());
}
inline QString Current(QDialog* w, const QString& caption, const char* grid = "cxvLevel")
{
    const int row = Grid(w, grid)->currentIndex().row();
    const QStringList texts = Column(w, caption, grid);
    return row < 0 || row >= texts.size() ? QString() : texts[row];
}
// Moves the grid to the first row whose column holds the text.
inline void GoTo(QDialog* w, const QString& caption, const QString& text, const char* grid = "cxvLevel")
{
    const int row = int(Column(w, caption, grid).indexOf(text));
    if (row < 0)
        throw std::runtime_error("No row " + text.toStdString());
    QAbstractItemView* view = Grid(w, grid);
    view->setCurrentIndex(view->model()->index(row, 0));
}
inline QString Text(QDialog* w, const char* label) { return Child<QLabel>(w, QLatin1String(label))->text(); }
inline QComboBox* Combo(QDialog* w, const char* name) { return Child<QComboBox>(w, QLatin1String(name)); }
inline void Answer(QDialog* box, QMessageBox::StandardButton button)
{
    qobject_cast<QMessageBox*>(box)->button(button)->click();
}
inline QString MessageText(QDialog* box) { return qobject_cast<QMessageBox*>(box)->text(); }

// What a test saw of the browser.
struct Seen {
    QString level;
    QStringList names;
    QString current;
    QString path;
    QString status;
    QString available;
};


class FormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZEL_SKIP_WITHOUT_TEST_CLUSTER();
        zel::testing::TestFolder();
        GuiApplication();
        database = std::make_unique<zel::db::testing::ScratchDatabase>(QStringLiteral("zel_registry_fixture"));
        registry = zel::create<ZelLib::AdrReestr>();
        ASSERT_TRUE(registry.Run(database->connectionString(QStringLiteral("zelClient"), QStringLiteral("Wq4tNo8Ld"))))
            << registry.Error().toStdString();
        forms = zel::create<Zel_Forms>();
        forms.setAdrReestr(registry.get());
    }

    void TearDown() override
    {
        forms = nullptr;  // the last forms object lets the process-wide state go
        registry = nullptr;
    }

    // A statement on the registry as its owner (for setting up and reading back).
    zel::db::Recordset Sql(const QString& statement)
    {
        if (!admin_.isOpen())
            admin_.open(database->connectionString());
        return admin_.execute(statement);
    }
    QString SqlText(const QString& statement) { return Sql(statement).value(0).toTextOr(); }
    // For a test that makes its database anew.
    void CloseSql() { admin_.close(); }

    // An address read from its identifier (none for an empty text).
    ZelLib::IAddressPtr AddressOf(const QString& adrId)
    {
        ZelLib::IAddressPtr address = zel::create<ZelLib::Address>();
        address.setAdrId(adrId);
        return address;
    }

    // Opens the browser through the forms object with the script answering it.
    ZelLib::IAddressPtr Browse(ModalScript& script, const ZelLib::IAddressPtr& address, bool isSelect)
    {
        ZelLib::IAddressPtr chosen = forms.Form_Show(address.get(), zel::toVBool(isSelect));
        EXPECT_TRUE(script.finished()) << "waited for " << script.pending().toStdString();
        EXPECT_TRUE(script.error().isEmpty()) << script.error().toStdString();
        return chosen;
    }

    std::unique_ptr<zel::db::testing::ScratchDatabase> database;
    ZelLib::IAdrReestrPtr registry;
    IZel_FormsPtr forms;

private:
    zel::db::Connection admin_;
};

}  // namespace ZelForm3::testing
