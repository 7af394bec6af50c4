// Routes database and the paths of the fiscal years.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "archivos.h"
#include "basedatos.h"
#include "constantes.h"
#include "entorno.h"
#include "globales.h"
#include "reintento.h"
#include "rutas.h"

// Checks how rows of the RUTAS table become folder and file paths, and how file names are found
// whatever their case. Each database test starts with a new routes file, created first and then
// opened as gDbRutas, the connection the lookups share. AgregarRuta writes well-formed rows; plain
// INSERT statements produce the ones it would refuse or that hold Null.
class RutasPrueba : public EntornoPrueba {
protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        CrearBaseRuta();
        AbrirBaseRutas();
    }
};

TEST_F(RutasPrueba, BuscarNumeroEjercicioIgnoraMayusculasYBlancosFinales) {
    AgregarRuta(*gDbRutas, 7, "O'Brien Hnos", "2026");
    AgregarRuta(*gDbRutas, 8, "Campo SA", "Ejercicio 2025");
    // A row whose year name is Null must not disturb the search for the others.
    gDbRutas->Ejecutar("INSERT INTO RUTAS VALUES (9, 'Nula', 0, NULL)");
    gDbRutas->Ejecutar("UPDATE RUTAS SET EJERCICIO = 10 WHERE EJERCICIO = 9");
    struct Caso {
        const char* empresa;
        const char* ejercicio;
        // -1 means that no row matches. The last case holds quotes and SQL text, which must be
        // compared as a plain name.
        int esperado;
    } casos[] = {
        {"O'Brien Hnos", "2026", 7},       {"o'brien hnos  ", "2026 ", 7},
        {"CAMPO SA", "ejercicio 2025", 8}, {"Campo SA", "2026", -1},
        {"Otra", "2026", -1},              {"x' OR '1'='1", "2026", -1},
    };
    for (const auto& c : casos)
        EXPECT_EQ(BuscarNumeroEjercicio(c.empresa, c.ejercicio), c.esperado) << c.empresa;
}

TEST_F(RutasPrueba, RutaEjercicioYCargarRuta) {
    AgregarRuta(*gDbRutas, 3, "Empresa", "2026");
    EXPECT_EQ(RutaEjercicio(3, false), gRutaServidor + "/Sociedad/Empresa/2026");
    EXPECT_EQ(RutaEjercicio(3, true), gRutaServidor + "/Sociedad/Empresa/2026/2026.db");
    EXPECT_EQ(RutaEjercicio(99, true), QString());
    EXPECT_TRUE(CargarRutaEjercicio(3));
    EXPECT_EQ(gNombreEjercicio, QStringLiteral("2026"));
    EXPECT_EQ(gArchivoEjercicio, QStringLiteral("2026.db"));
    // A failed load must empty the three globals, so that nothing of year 3, loaded just before,
    // remains.
    EXPECT_FALSE(CargarRutaEjercicio(99));
    EXPECT_TRUE(gCarpetaEjercicio.isEmpty() && gArchivoEjercicio.isEmpty() && gNombreEjercicio.isEmpty());

    // A Null company gives an empty folder segment.
    gDbRutas->Ejecutar("INSERT INTO RUTAS (EJERCICIO, SOCIEDAD, REGISTRO, NOMBRE) VALUES (4, NULL, 0, '2027')");
    EXPECT_EQ(RutaEjercicio(4, true), gRutaServidor + "/Sociedad//2027/2027.db");
}

TEST_F(RutasPrueba, NombresQueSaldriandeSuCarpetaSeRechazan) {
    // Each name is tried both as company and as year. The count of 0 afterwards shows that the
    // refusal comes before anything is written.
    for (const char* malo : {"..", ".", "a/b", "a\\b", "x\ny", "", "c:d"}) {
        EXPECT_THROW(AgregarRuta(*gDbRutas, 20, malo, "2026"), ErrorOperacion) << malo;
        EXPECT_THROW(AgregarRuta(*gDbRutas, 20, "Empresa", malo), ErrorOperacion) << malo;
    }
    EXPECT_EQ(gDbRutas->Valor("SELECT count(*) FROM RUTAS").toInt(), 0);
    // A row written by another program with such a name gives no path.
    gDbRutas->Ejecutar("INSERT INTO RUTAS VALUES (5, '..', 0, '..')");
    EXPECT_EQ(RutaEjercicio(5, true), QString());
    EXPECT_FALSE(CargarRutaEjercicio(5));
}

TEST_F(RutasPrueba, CrearBaseRutaNoTocaUnaExistenteAunqueDifieraLaCaja) {
    AgregarRuta(*gDbRutas, 1, "Empresa", "2026");
    // The connection is released before its file is renamed.
    gDbRutas.reset();
    QFile::rename(QDir(gRutaServidor).filePath(kArchivoRutas),
                  QDir(gRutaServidor).filePath("BASERUTA.DB"));
    CrearBaseRuta();
    // The upper-case file was recognised as the routes database, so no second one was created
    // under the usual name.
    EXPECT_FALSE(QFileInfo::exists(QDir(gRutaServidor).filePath(kArchivoRutas)));
    AbrirBaseRutas();
    EXPECT_EQ(gDbRutas->Valor("SELECT count(*) FROM RUTAS").toInt(), 1);
    EXPECT_TRUE(mensajes->mostrados.empty());
}

TEST(Archivos, BusquedaSinDistinguirMayusculas) {
    QTemporaryDir d;
    QFile f(d.filePath("Conta.TXT"));
    f.open(QIODevice::WriteOnly);
    f.close();
    EXPECT_EQ(BuscarArchivo(d.path(), "conta.txt"), d.filePath("Conta.TXT"));
    EXPECT_TRUE(ExisteArchivo(d.path(), "CONTA.txt"));
    // With no match the answer is the path as it was asked for, not an empty string.
    EXPECT_EQ(BuscarArchivo(d.path(), "otro.txt"), d.filePath("otro.txt"));
}
