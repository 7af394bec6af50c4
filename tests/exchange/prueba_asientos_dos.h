#pragma once
// The DOS entry files of the tests: SDMOVIM (headers), SDASIENT (lines), SDASISUJ (parties).

#include "asientos_dos.h"
#include "prueba_intercambio.h"

class AsientosDosPrueba : public IntercambioPrueba {
  protected:
    // Header fields in this order: MONAS, MOFECHA, MOFVENC, MODET, MOTICOM, F_NUMCOMP,
    // MONCOMP, MOJPRO, MOJCOM, MOPROD, then the optional ones the file is given.
    static std::vector<CampoDbf> CamposMovim(const std::vector<CampoDbf>& opcionales) {
        std::vector<CampoDbf> c = {{"MONAS", 'N', 7},   {"MOFECHA", 'D', 8}, {"MOFVENC", 'D', 8},
                                   {"MODET", 'C', 30},  {"MOTICOM", 'C', 2}, {"F_NUMCOMP", 'N', 4},
                                   {"MONCOMP", 'N', 8}, {"MOJPRO", 'C', 2},  {"MOJCOM", 'C', 2},
                                   {"MOPROD", 'C', 3}};
        c.insert(c.end(), opcionales.begin(), opcionales.end());
        return c;
    }
    // MOFIMP, F_LCOMP, F_LETRA, F_CUENTA, F_MONTO, F_SALDO.
    static std::vector<CampoDbf> Opcionales() {
        return {{"MOFIMP", 'D', 8},   {"F_LCOMP", 'C', 1},     {"F_LETRA", 'C', 1},
                {"F_CUENTA", 'C', 8}, {"F_MONTO", 'N', 14, 2}, {"F_SALDO", 'N', 14, 2}};
    }
    void Movim(const std::vector<FilaDbf>& filas,
               const std::vector<CampoDbf>& opcionales = Opcionales()) {
        EscribirDbf(Dos(QStringLiteral("SDMOVIM.DBF")), CamposMovim(opcionales), filas);
    }
    // A plain header: number, date, type.
    static FilaDbf Cabecera(const QByteArray& monas, const QByteArray& fecha = "20250510",
                            const ValorDbf& tipo = QByteArray("AS"), const ValorDbf& cuenta = {}) {
        return {{monas, fecha, std::nullopt, "Asiento " + monas, tipo, "1", monas, std::nullopt,
                 std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, cuenta}};
    }

    // Line fields: MONAS, ASRENG, MOFECHA, ASFV, ASCUENTA, ASDESCR, ASUNIDAD, ASPU, ASCAM,
    // ASIVA, ASINGBRU, ASDEBE, ASHABER.
    static std::vector<CampoDbf> CamposAsient() {
        return {{"MONAS", 'N', 7},        {"ASRENG", 'N', 3},   {"MOFECHA", 'D', 8},
                {"ASFV", 'C', 8},         {"ASCUENTA", 'C', 8}, {"ASDESCR", 'C', 30},
                {"ASUNIDAD", 'N', 10, 2}, {"ASPU", 'N', 12, 4}, {"ASCAM", 'C', 1},
                {"ASIVA", 'C', 1},        {"ASINGBRU", 'C', 1}, {"ASDEBE", 'N', 14, 2},
                {"ASHABER", 'N', 14, 2}};
    }
    void Asient(const std::vector<FilaDbf>& filas) {
        EscribirDbf(Dos(QStringLiteral("SDASIENT.DBF")), CamposAsient(), filas);
    }
    static FilaDbf Renglon(const QByteArray& monas, const QByteArray& cuenta, const ValorDbf& debe,
                           const ValorDbf& haber, const QByteArray& fecha = "20250510") {
        return {{monas, "1", fecha, std::nullopt, cuenta, "Renglon", std::nullopt, std::nullopt,
                 std::nullopt, std::nullopt, std::nullopt, debe, haber}};
    }

    // Party fields: F_MONAS, F_CUIT, F_NOMBRE.
    static std::vector<CampoDbf> CamposAsisuj() {
        return {{"F_MONAS", 'N', 7}, {"F_CUIT", 'C', 13}, {"F_NOMBRE", 'C', 40}};
    }
    void Asisuj(const std::vector<FilaDbf>& filas) {
        EscribirDbf(Dos(QStringLiteral("SDASISUJ.DBF")), CamposAsisuj(), filas);
    }

    void Importar(const QString& variante = QStringLiteral("OPA6")) {
        Leer(ImportarAsientosDOS, QStringLiteral("SDMOVIM.DBF"), variante);
    }
};
