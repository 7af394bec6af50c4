/*
 * Turns a report into a workbook with one sheet, in two passes. The first walks the template's
 * bands to learn which character columns hold elements and how wide they are, and gives each one a
 * sheet column. The second runs the paginator over the whole report, and a line sink writes each
 * line that has a value straight to the sheet. Libro owns the workbook handle and its formats. The
 * order matters: the workbook must be closed, which is when the file is really produced, before it
 * is renamed over the target.
 */
#include "reporte_xlsx.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <map>
#include <set>

#include "reporte_error.h"
#include "reporte_informe.h"
#include "reporte_paginador.h"

namespace {
// The row limit of the xlsx format, 2^20. Rows count from 0 here, so the last usable one is
// 1048575.
constexpr long long kFilasHoja = 1048576;

[[noreturn]] void Fallar(const QString& ruta, const QString& motivo) {
    throw ErrorInforme(kErrorSalidaInforme,
                       QStringLiteral("No se pudo crear el libro %1: %2").arg(ruta, motivo));
}

// Owns the workbook: Cerrar is the normal end and reports errors, while the destructor covers the
// case where an exception leaves first.
class Libro {
  public:
    Libro(const QString& ruta, const QString& tmp) : ruta_(ruta) {
        tmpdir_ = QFile::encodeName(tmp);
        lxw_workbook_options o{};
        // In this mode the library keeps only the current row in memory and sends earlier ones to
        // a temporary file in `tmpdir`, so rows must be written in ascending order and cannot be
        // revisited.
        o.constant_memory = LXW_TRUE;
        o.tmpdir = tmpdir_.data();
        nombre_ = QFile::encodeName(ruta);
        wb_ = workbook_new_opt(nombre_.constData(), &o);
        if (!wb_) Fallar(ruta, QStringLiteral("no se puede crear el archivo"));
        ws_ = workbook_add_worksheet(wb_, "Informe");
    }
    ~Libro() {
        // Reached with an open workbook only when Cerrar did not run. Closing frees the library's
        // memory, and its result is dropped because a destructor must not throw.
        if (wb_) workbook_close(wb_);
    }
    lxw_worksheet* Hoja() { return ws_; }
    lxw_format* Formato(const QString& numero, const FuenteInforme& f) {
        // `arg` works on the literal alone, before `numero` is joined, so a percent sign in a
        // number format is left untouched. Format "0.00" in bold gives "0.00|100".
        const QString clave =
            numero + QStringLiteral("|%1%2%3").arg(f.negrita).arg(f.cursiva).arg(f.subrayado);
        auto it = formatos_.find(clave);
        if (it != formatos_.end()) return it->second;
        // Each call adds another format to the workbook, hence one per key in `formatos_` instead
        // of one per cell. The workbook owns them, so the map never frees them.
        lxw_format* x = workbook_add_format(wb_);
        if (!numero.isEmpty()) format_set_num_format(x, numero.toUtf8().constData());
        if (f.negrita) format_set_bold(x);
        if (f.cursiva) format_set_italic(x);
        if (f.subrayado) format_set_underline(x, LXW_UNDERLINE_SINGLE);
        formatos_[clave] = x;
        return x;
    }
    void Cerrar() {
        const lxw_error e = workbook_close(wb_);
        // workbook_close frees the workbook even when it fails. Clearing the pointer before Fallar
        // throws keeps the destructor from closing it twice.
        wb_ = nullptr;
        if (e != LXW_NO_ERROR) Fallar(ruta_, QString::fromUtf8(lxw_strerror(e)));
    }

  private:
    QString ruta_;
    QByteArray nombre_, tmpdir_;
    lxw_workbook* wb_ = nullptr;
    lxw_worksheet* ws_ = nullptr;
    std::map<QString, lxw_format*> formatos_;
};
}  // namespace

void EscribirXlsx(const std::shared_ptr<Informe>& informe, const QString& ruta) {
    // Columns of the sheet: the distinct starting columns of the template's elements.
    std::map<int, int> anchoPorColumna;
    Plantilla copia = informe->plantilla();
    for (int k = 0; k < static_cast<int>(copia.partes.size()); ++k)
        for (BandaPlantilla* b : copia.Bandas(k))
            for (const auto& l : b->lineas)
                for (const auto& e : l.elementos)
                    if (e.tipo != TipoElemento::Raya)
                        anchoPorColumna[e.columna] = std::max(anchoPorColumna[e.columna], e.ancho);
    std::map<int, int> indice;
    // The map runs in ascending order and the size is read before the insertion, so starting
    // columns 0, 12 and 40 become sheet columns 0, 1 and 2.
    for (const auto& [col, ancho] : anchoPorColumna)
        indice.emplace(col, static_cast<int>(indice.size()));

    // Written beside the target and renamed at the end, so a failure leaves no half workbook.
    QTemporaryDir tmp(QFileInfo(ruta).absolutePath() + QStringLiteral("/.xlsx-XXXXXX"));
    if (!tmp.isValid()) Fallar(ruta, QStringLiteral("no se puede escribir en la carpeta"));
    const QString parcial = tmp.filePath(QStringLiteral("libro.xlsx"));
    {
        Libro libro(parcial, tmp.path());
        lxw_worksheet* ws = libro.Hoja();
        for (const auto& [col, ancho] : anchoPorColumna)
            worksheet_set_column(ws, indice[col], indice[col], std::max(4, ancho) + 1, nullptr);
        long long fila = 0;
        const auto& fuentes = informe->plantilla().fuentes;
        Paginador pag(informe, Maquetacion::Continua());
        pag.LeerPorAdelantado();
        const SumideroLineas s = [&](const LineaInforme& l, bool) {
            bool valor = false;
            for (const auto& c : l.celdas)
                valor = valor || (!c.raya && !c.texto.trimmed().isEmpty());
            // Lines with only rules or blanks use no sheet row, since `fila` advances only after a
            // line is written.
            if (!valor) return;
            if (fila >= kFilasHoja)
                Fallar(ruta,
                       QStringLiteral("el informe tiene más filas de las que admite una hoja"));
            for (const auto& c : l.celdas) {
                // Tested before the number, so a numeric cell whose printed text is blank stays
                // empty in the sheet too.
                if (c.raya || c.texto.trimmed().isEmpty()) continue;
                const auto& f = fuentes[std::clamp<int>(c.fuente, 0, int(fuentes.size()) - 1)];
                const int col = indice[c.columna];
                if (c.numero) {
                    worksheet_write_number(ws, fila, col, *c.numero,
                                           libro.Formato(c.formatoNumero, f));
                } else {
                    lxw_format* fmt =
                        (f.negrita || f.cursiva || f.subrayado) ? libro.Formato({}, f) : nullptr;
                    worksheet_write_string(ws, fila, col, c.texto.trimmed().toUtf8().constData(),
                                           fmt);
                }
            }
            ++fila;
        };
        while (pag.Siguiente(nullptr, &s)) {
        }
        // Must come before the rename, and outside the destructor, so that a failed write throws
        // and the target is left alone.
        libro.Cerrar();
    }
    // Replaces an earlier file in one step: until then it stays as it was.
    std::error_code error;
    // The temporary folder lies inside the target's folder, which keeps both paths on one file
    // system, as a rename needs. The `error` overload does not throw, so a failure can be reported
    // through Fallar.
    std::filesystem::rename(QFile::encodeName(parcial).toStdString(),
                            QFile::encodeName(ruta).toStdString(), error);
    if (error)
        Fallar(ruta, QStringLiteral("no se pudo grabar el archivo: %1")
                         .arg(QString::fromStdString(error.message())));
}
