#pragma once
// Text placed at absolute positions on the printed page. Positions and sizes are twips
// (1/1440 inch) measured from the printable top-left corner of the page. A print routine
// works on a SuperficieImpresion: the system printer or a PDF file through QPainter, or a
// recording surface in tests.

#include <QString>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;

// The printer font as the print routines see it.
struct FuenteImpresion {
    QString nombre = QStringLiteral("Arial");
    double tamanio = 10;  // points
    bool negrita = false;
    bool subrayado = false;
    bool operator==(const FuenteImpresion&) const = default;
};

class SuperficieImpresion {
  public:
    virtual ~SuperficieImpresion() = default;

    // Current position (CurrentX, CurrentY).
    virtual double ActualX() const = 0;
    virtual double ActualY() const = 0;
    virtual void FijarPosicion(double x, double y) = 0;

    virtual FuenteImpresion Fuente() const = 0;
    virtual void FijarFuente(const FuenteImpresion& fuente) = 0;

    // Width and height of a text in the current font.
    virtual double AnchoTexto(const QString& texto) const = 0;
    virtual double AltoTexto(const QString& texto) const = 0;

    // Printable width and height (ScaleWidth, ScaleHeight) and the paper height (Height).
    virtual double AnchoPagina() const = 0;
    virtual double AltoPagina() const = 0;
    virtual double AltoPapel() const = 0;

    // Prints the text with its top at the current position and ends the line: x goes back to
    // 0 and y down by the text's height.
    virtual void Imprimir(const QString& texto) = 0;
    virtual void Linea(double x1, double y1, double x2, double y2) = 0;
    // Starts a new page; the position goes to the top-left corner.
    virtual void NuevaPagina() = 0;
    // Ends the document (sends it to the printer or closes the file).
    virtual void FinDocumento() = 0;
};

// Prints one text at (x, y). With alinearDerecha, x moves right by the width of the reference
// text less the width of the text, so the text ends where the reference, started at x, would
// end. With centrar (applied last, so it wins), the text is centred on the page. With a font
// name, the surface's font becomes that name, size (0: unchanged), bold and underline for this
// text and is put back afterwards. Widths are measured in the font the text is printed in, so
// amounts of a column printed in their own font still end on one edge. On return x holds the
// position at which the text started.
void ImprimirTextoAlineado(SuperficieImpresion& s, int& x, int y, const QString& texto,
                           bool alinearDerecha = false, const QString& textoReferencia = {},
                           const QString& fuente = {}, double tamanio = 0, bool negrita = false,
                           bool subrayado = false, bool centrar = false);

// The voucher printouts' text: at (x, y), in the font given (Arial 9 by default).
inline const QString kFuenteComprobante = QStringLiteral("Arial");
void TextoComprobante(SuperficieImpresion& s, int x, double y, const QString& texto,
                      const QString& fuente = kFuenteComprobante, double tamanio = 9,
                      bool negrita = false, bool subrayado = false);

// Prints one text at (x + desplazamiento, y). With alinearDerecha, x moves left by the text's
// width, so the text ends at x + desplazamiento, and a given font name becomes "Courier New".
// With centrar, x is the middle between the offset and limiteDerecho less half the text's
// width, less 500. The font is set and put back, and widths measured, as in
// ImprimirTextoAlineado. On return x holds the computed start before the offset is added.
void ImprimirTextoEn(SuperficieImpresion& s, int& x, int y, const QString& texto,
                     bool alinearDerecha, const QString& fuente = {}, double tamanio = 0,
                     bool negrita = false, bool subrayado = false, bool centrar = false,
                     int desplazamiento = 0, double limiteDerecho = 0);

// The y at which the entry printout starts a new page: the printable height less the paper's
// unprintable height (ScaleHeight - (Height - ScaleHeight)).
double LimiteSaltoPagina(const SuperficieImpresion& s);
// When y has reached the limit, starts a new page and returns true.
bool SaltarPaginaSiLlega(SuperficieImpresion& s, double y, double limite);

// ---- Implementations

// Printing through QPainter on a QPrinter or QPdfWriter. The painter starts at the first
// operation that needs it; the device must outlive the surface.
class SuperficiePintor : public SuperficieImpresion {
  public:
    explicit SuperficiePintor(QPagedPaintDevice* dispositivo);
    // The surface owns the device (the system printer).
    explicit SuperficiePintor(std::unique_ptr<QPagedPaintDevice> dispositivo);
    ~SuperficiePintor() override;

    double ActualX() const override { return x_; }
    double ActualY() const override { return y_; }
    void FijarPosicion(double x, double y) override;
    FuenteImpresion Fuente() const override { return fuente_; }
    void FijarFuente(const FuenteImpresion& fuente) override { fuente_ = fuente; }
    double AnchoTexto(const QString& texto) const override;
    double AltoTexto(const QString& texto) const override;
    double AnchoPagina() const override;
    double AltoPagina() const override;
    double AltoPapel() const override;
    void Imprimir(const QString& texto) override;
    void Linea(double x1, double y1, double x2, double y2) override;
    void NuevaPagina() override;
    void FinDocumento() override;

    // Pages begun so far (1 once anything was printed).
    int Paginas() const { return paginas_; }

  private:
    void Empezar();
    double DpiX() const;
    double DpiY() const;
    std::unique_ptr<QPagedPaintDevice> propio_;
    QPagedPaintDevice* dispositivo_;
    std::unique_ptr<QPainter> pintor_;
    FuenteImpresion fuente_;
    double x_ = 0;
    double y_ = 0;
    int paginas_ = 0;
};

// What a voucher's print says when no printer opens.
inline const QString kMsgSinImpresora = QStringLiteral("No hay una impresora instalada");
// The system's default printer, ready to print a document of the given name; nullptr when the
// system knows no printer.
std::unique_ptr<SuperficieImpresion> AbrirImpresoraSistema(const QString& documento);

// Records what is printed, for tests. Text widths follow a fixed metric: each character is
// half the font size wide (10 twips per point), a tenth more in bold; a line is 1.2 times the
// font size high (24 twips per point).
class SuperficieGrabada : public SuperficieImpresion {
  public:
    struct Texto {
        int pagina;  // 1 for the first page
        double x;
        double y;
        QString texto;
        FuenteImpresion fuente;
        double ancho;  // width in that font
        double Fin() const { return x + ancho; }
    };
    struct Trazo {
        int pagina;
        double x1, y1, x2, y2;
    };

    // Page sizes in twips: Letter with 1/4-inch margins by default.
    explicit SuperficieGrabada(double anchoPagina = 11520, double altoPagina = 15120,
                               double altoPapel = 15840);

    double ActualX() const override { return x_; }
    double ActualY() const override { return y_; }
    void FijarPosicion(double x, double y) override;
    FuenteImpresion Fuente() const override { return fuente_; }
    void FijarFuente(const FuenteImpresion& fuente) override;
    double AnchoTexto(const QString& texto) const override;
    double AltoTexto(const QString& texto) const override;
    double AnchoPagina() const override { return ancho_; }
    double AltoPagina() const override { return alto_; }
    double AltoPapel() const override { return altoPapel_; }
    void Imprimir(const QString& texto) override;
    void Linea(double x1, double y1, double x2, double y2) override;
    void NuevaPagina() override;
    void FinDocumento() override { terminado = true; }

    // Width of a text in a given font, with the same metric.
    static double AnchoEn(const QString& texto, const FuenteImpresion& fuente);

    std::vector<Texto> textos;
    std::vector<Trazo> trazos;
    std::vector<FuenteImpresion> fuentesFijadas;  // every FijarFuente, in order
    int pagina = 1;
    bool terminado = false;

  private:
    double ancho_, alto_, altoPapel_;
    FuenteImpresion fuente_;
    double x_ = 0;
    double y_ = 0;
};
