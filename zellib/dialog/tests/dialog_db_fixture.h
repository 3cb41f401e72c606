#pragma once
// Tests of the address dialog against a throw-away registry made from the
// test fixture: the service and the dialog object are created by class id,
// as clients create them, and the dialog's modal windows are answered by a
// script. Skipped without the test cluster.
#include "ZelLib_tlb.h"
#include "platform/com/class_registry.h"
#include "platform/db/testing/scratch_database.h"
#include "platform/widgets/testing/gui_application.h"
#include "platform/widgets/testing/modal_script.h"
#include "platform/trace/trace.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <memory>

namespace ZelLib::testing {

using namespace zel::widgets::testing;

class AddressDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZEL_SKIP_WITHOUT_TEST_CLUSTER();
        GuiApplication();
        database = std::make_unique<zel::db::testing::ScratchDatabase>(QStringLiteral("zel_registry_fixture"));
        registry = zel::create<AdrReestr>();
        ASSERT_TRUE(registry.Run(database->connectionString(QStringLiteral("zelClient"), QStringLiteral("Wq4tNo8Ld"))))
            << registry.Error().toStdString();
        address = zel::create<Address>();
        visio = zel::create<ZelVisio>();
        visio.setAdrReestr(registry.get());
        visio.setAddress(address.get());
        previousSink_ = zel::setTraceSink([this](const QString& text) { traces << text; });
    }

    void TearDown() override
    {
        if (previousSink_)
            zel::setTraceSink(previousSink_);
        else
            zel::setTraceSink({});
    }

    // The address as the registry reads it from its identifiers.
    void LoadAddress(const QString& adrId, const QString& adrOut = {})
    {
        address.setAdrId(adrId);
        address.setAdrOut(adrOut);
        registry.GetAddress(address.get(), zel::VFalse);
    }

    // Shows the dialog through ZelVisio with the script answering it.
    bool Show(ModalScript& script, bool showLikv = false)
    {
        const bool chosen = visio.DlgAddress(zel::toVBool(showLikv)) != 0;
        EXPECT_TRUE(script.finished()) << "waited for " << script.pending().toStdString();
        EXPECT_TRUE(script.error().isEmpty()) << script.error().toStdString();
        return chosen;
    }

    bool SaveAddressCalled() const
    {
        return traces.contains(QStringLiteral("TAdrReestr.SaveAddress"));
    }

    static QLineEdit* Edit(QDialog* w, const char* name) { return Child<QLineEdit>(w, QLatin1String(name)); }
    static QComboBox* Combo(QDialog* w, const char* name) { return Child<QComboBox>(w, QLatin1String(name)); }
    static void SetLookup(QDialog* w, const char* name, const QString& text)
    {
        QComboBox* combo = Combo(w, name);
        const int index = combo->findText(text);
        if (index < 0)
            throw std::runtime_error("No attribute " + text.toStdString() + " in " + name);
        combo->setCurrentIndex(index);
    }
    // Searches the picker's list and takes the row found.
    static void Pick(QDialog* picker, const QString& search)
    {
        Child<QLineEdit>(picker, QStringLiteral("SeachTxt"))->setText(search);
        ClickButton(picker, QStringLiteral("bitOk"));
    }
    // The text in a named column of the picker's current row.
    static QString CurrentText(QDialog* picker, const QString& caption, const char* grid = "grParent1")
    {
        auto* view = Child<QAbstractItemView>(picker, QLatin1String(grid));
        QAbstractItemModel* model = view->model();
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == caption)
                return model->index(view->currentIndex().row(), c).data().toString();
        throw std::runtime_error("No column " + caption.toStdString());
    }
    // Typing, letter by letter, also letters beyond ASCII.
    static void Type(QWidget* target, const QString& text)
    {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &release);
        }
    }
    static void Answer(QDialog* box, QMessageBox::StandardButton button)
    {
        qobject_cast<QMessageBox*>(box)->button(button)->click();
    }

    std::unique_ptr<zel::db::testing::ScratchDatabase> database;
    IAdrReestrPtr registry;
    IAddressPtr address;
    IZelVisioPtr visio;
    QStringList traces;

private:
    zel::TraceSink previousSink_;
};

inline const QString kDialog = QStringLiteral("Выбор адреса");
// The house 2 of ул. Ленина in the city Заречный, district Северный.
inline const QString kLeninaHouse2 = QStringLiteral("c643r34t001d02s0001h0000002i004");
inline const QString kZarechny = QStringLiteral("c643r34t001i004");

}  // namespace ZelLib::testing
