// Qt's own texts come in Russian once the translations are loaded.
#include "platform/widgets/translations.h"

#include "platform/widgets/testing/gui_application.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

TEST(QtTranslations, TheContextMenuOfAnEditBoxAndTheStandardButtonsSpeakRussian)
{
    zel::widgets::testing::GuiApplication();
    ASSERT_TRUE(zel::widgets::LoadQtTranslations()) << "Qt's translations are not installed";
    // The second call must also report success, since the first translator stays installed on the
    // same application.
    EXPECT_TRUE(zel::widgets::LoadQtTranslations()) << "a second call changes nothing";
    QLineEdit edit(QStringLiteral("Ленина"));
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().remove(u'&').section(u'\t', 0, 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("Копировать"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Вставить"))) << texts.join(u'|').toStdString();
    // A box with only Cancel checks a standard button's text, again without the & mnemonic.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Отмена"));
}
