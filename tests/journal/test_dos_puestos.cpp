// The entry editor on one workstation changes and deletes entries while another workstation
// keeps adding entries to the same year file: two real connections, the real clock.
#include <atomic>
#include <chrono>
#include <thread>

#include "prueba_asientos.h"
#include "reintento.h"

// A second thread with its own connection adds entries from 1001 on, while the main thread changes
// entries 1 to 25 and deletes 26 to 50 through the editor. Both write to one file and so compete
// for it; every write must still succeed, with no retry question to the user. The threads share
// three atomics: a stop flag and two counters. The results are checked only after the second
// thread has been joined.
class DosPuestosAsientos : public AsientosPrueba {
  public:
    void SetUp() override {
        AsientosPrueba::SetUp();
        InstalarReloj(nullptr);
    }
    // Stores a balanced entry of 1,00 (10000 ten-thousandths), so the 250,00 checked at the end
    // can only come from the editor.
    void Guardado(long long numero) {
        db->Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, Detalle, Origen, CodCampo, Carga) "
            "VALUES (?, '2025-06-15', 'Original', 1, 'PUESTO01', '2025-06-15')",
            {numero});
        db->Ejecutar(
            "INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe, Haber) VALUES (?, "
            "'2025-06-15', '1101', 10000, 0), (?, '2025-06-15', '4101', 0, 10000)",
            {numero, numero});
    }
};

TEST_F(DosPuestosAsientos, CambiosYBorradosContraAltasDeOtroPuestoSinPreguntas) {
    constexpr int kCambios = 25;
    constexpr int kBorrados = 25;
    for (int n = 1; n <= kCambios + kBorrados; ++n) Guardado(n);

    std::atomic<bool> fin{false};
    std::atomic<int> altas{0};
    std::atomic<int> fallas{0};
    std::thread otro([&] {
        auto b = BaseDatos::Abrir(rutaBase, kClavePrueba);
        long long numero = 1000;
        while (!fin) {
            ++numero;
            // Both inserts run in one write, so a retry repeats the whole entry. The number is
            // raised outside it and stays the same across retries.
            const bool hecho = EscribirConReintento(*b, [&] {
                b->Ejecutar(
                    "INSERT INTO AsiCabeza (Asiento, Fecha, Detalle, Origen, CodCampo) "
                    "VALUES (?, '2025-06-20', 'Otro puesto', 1, 'PUESTO02')",
                    {numero});
                b->Ejecutar(
                    "INSERT INTO AsiReng (Asiento, Fecha, Cuenta, Debe, Haber) VALUES "
                    "(?, '2025-06-20', '1101', 5000, 0), (?, '2025-06-20', '4101', 0, "
                    "5000)",
                    {numero, numero});
                return true;
            }) == ResultadoEscritura::Confirmada;
            hecho ? ++altas : ++fallas;
            // A busy workstation, not a flood: people type between saves.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    // The other workstation is at work before this one starts.
    while (altas < 3 && fallas == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int cambiados = 0;
    int borrados = 0;
    for (int n = 1; n <= kCambios; ++n) {
        NuevoEditor();
        editor->cabecera.numero = NumeroAsientoTexto(n);
        editor->cabecera.modo = kModoModificar;
        editor->cabecera.detalle = QStringLiteral("Cambiado");
        Lineas({R("1101", "250,00", ""), R("4101", "", "250,00")});
        if (editor->Grabar()) ++cambiados;
    }
    for (int n = kCambios + 1; n <= kCambios + kBorrados; ++n) {
        NuevoEditor();
        editor->cabecera.numero = NumeroAsientoTexto(n);
        editor->cabecera.modo = kModoModificar;
        // Each deletion asks once, and its answer must be waiting before Borrar is called.
        mensajes->Responder(Respuesta::Si);
        if (editor->Borrar()) ++borrados;
    }
    // The flag must be set before the join, or the loop would never end.
    fin = true;
    otro.join();

    EXPECT_EQ(cambiados, kCambios);
    EXPECT_EQ(borrados, kBorrados);
    EXPECT_EQ(fallas, 0);
    EXPECT_GT(altas, 0);
    // Only the deletion questions were shown: no retry prompt.
    EXPECT_EQ(mensajes->Textos(), QStringList(kBorrados, kMsgBorrarAsiento));
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM AsiCabeza WHERE Detalle = 'Cambiado'"), kCambios);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM AsiCabeza WHERE Asiento BETWEEN 1 AND 50"), kCambios);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM AsiReng WHERE Asiento BETWEEN 1 AND 50"), 2 * kCambios);
    // 25 entries of 250,00 are 25 × 2500000; an original debit line left behind would add 10000.
    EXPECT_EQ(Cuenta("SELECT SUM(Debe) FROM AsiReng WHERE Asiento BETWEEN 1 AND 50"),
              kCambios * 2500000);
    // Headers stored must equal the writes reported as confirmed: none lost, none doubled by a
    // retry.
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM AsiCabeza WHERE CodCampo = 'PUESTO02'"), altas.load());
}
