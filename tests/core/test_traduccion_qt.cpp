// Qt's own dialogs speak Spanish: the translation the programs load at start-up is installed
// with them, and a file dialog's buttons and labels read in Spanish.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include "traduccion_qt.h"

TEST(TraduccionQt, UnDialogoDeArchivosHablaEspanol) {
    ASSERT_TRUE(CargarTraduccionQt());
    struct Quitar {
        ~Quitar() { QuitarTraduccionQt(); }
    } quitar;
    QFileDialog d(nullptr, QStringLiteral("Elegir"));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.show();
    QStringList botones;
    for (const QPushButton* b : d.findChildren<QPushButton*>()) botones << b->text();
    QStringList etiquetas;
    for (const QLabel* l : d.findChildren<QLabel*>()) etiquetas << l->text();
    EXPECT_TRUE(botones.contains(QStringLiteral("&Abrir"))) << botones.join(" | ").toStdString();
    EXPECT_TRUE(botones.contains(QStringLiteral("Cancelar"))) << botones.join(" | ").toStdString();
    EXPECT_FALSE(botones.contains(QStringLiteral("Cancel")));
    EXPECT_TRUE(etiquetas.contains(QStringLiteral("Ver en:")))
        << etiquetas.join(" | ").toStdString();
    EXPECT_FALSE(etiquetas.contains(QStringLiteral("Look in:")));
    d.close();
}
