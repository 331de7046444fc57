/*
 * Shows a board of brand tiles chosen for the distributor and opens the product list on the brand
 * that is clicked. The constructor only places the window with an empty scroll area; showEvent
 * builds the board from the names marcas returns. A tile with a name emits clicado, and
 * Image2Click passes that name to the list as the supplier to search for. An empty name keeps its
 * place on the board as a blank tile that does not react.
 */
#include "catalogue/ConPrincipaisMarcas_f.h"

#include "common/Globais.h"
#include "shell/Formularios.h"
#include "shell/Interfaces.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace {

constexpr int kLarguraTile = 172;
constexpr int kAlturaTile = 105;
// Four columns by six rows make 24 places, the limit montaQuadro loops to. The step of 184 between
// columns leaves 12 pixels beside a tile 172 wide.
constexpr int kColunas[] = {26, 210, 394, 578};
constexpr int kLinhas[] = {48, 168, 291, 413, 536, 658};

const QColor kCores[] = {QColor(0x1f, 0x4e, 0x8c), QColor(0xb0, 0x2a, 0x2a), QColor(0x2e, 0x7d, 0x32),
                         QColor(0x6a, 0x1b, 0x9a), QColor(0xef, 0x6c, 0x00), QColor(0x37, 0x47, 0x4f)};

} // namespace

// The position in the list is the place on the board, filled row by row, so reordering names moves
// their tiles.
QStringList TConPrincipaisMarcas::marcas(RegrasDistribuidor::Quadro quadro)
{
    using Quadro = RegrasDistribuidor::Quadro;
    // The supplier names as the products' supplier column holds them.
    if (quadro == Quadro::Torvel)
        return {"FREITEC",   "FRENOBRAS", "STOPAR",     "AMORTEX",   "SUSPENTEC", "FILTROBRAS",
                "PURIFIL",   "PISTOMAX",  "BRONZITEC",  "JUNTAFLEX", "VEDAMIL",   "CORREBRAS",
                "TERMOBRAS", "RADIATEC",  "VELAMAX",    "IGNITRON",  "INJETRON",  "SENSORX",
                "EMBREFORT", "HOMOCIN",   "DIRECIONAL", "ROLAMAX",   "LUMITEC",   "LUBRIMAX"};
    if (quadro == Quadro::Valtresa)
        return {"FREITEC", "STOPAR",    "AMORTEX",   "SUSPENTEC", "FILTROBRAS", "PISTOMAX",
                "VEDAMIL", "CORREBRAS", "TERMOBRAS", "VELAMAX",   "INJETRON",   "EMBREFORT",
                "ROLAMAX", "ESCAPTEC",  "LUMITEC",   "PALHETEC"};
    if (quadro == Quadro::Oslena)
        return {"FRENOBRAS", "SUSPENTEC", "PURIFIL",  "BRONZITEC",  "JUNTAFLEX", "RADIATEC",
                "IGNITRON",  "SENSORX",   "HOMOCIN",  "DIRECIONAL", "RODABEM",   "SILENTFLEX",
                "VOLTAMAX",  "OLEOMIL",   "CARROTEC", "AUTOPLUS"};
    // The empty names fill the board up to 16 places, four full rows.
    if (quadro == Quadro::Dunavel)
        return {"FREITEC",   "FILTROBRAS", "AMORTEX",   "PISTOMAX", "JUNTAFLEX", "CORREBRAS",
                "TERMOBRAS", "VELAMAX",    "EMBREFORT", "ROLAMAX",  "LUMITEC",   QString(),
                QString(),   QString(),    QString(),   QString()};
    // Any other value gives an empty list, for which showEvent builds no board.
    return {};
}

// Draws the tile instead of loading a picture. The pixmap starts transparent so that the board
// shows through around the rounded corners.
QPixmap TileMarca::arte(const QString &marca, int indice)
{
    QPixmap pm(kLarguraTile, kAlturaTile);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The six colours repeat: tile 7 takes colour 1.
    const QColor cor = kCores[indice % std::size(kCores)];
    QLinearGradient fundo(0, 0, 0, kAlturaTile);
    fundo.setColorAt(0, cor.lighter(130));
    fundo.setColorAt(1, cor.darker(120));
    p.setBrush(fundo);
    p.setPen(QPen(cor.darker(160), 2));
    p.drawRoundedRect(QRectF(3, 3, kLarguraTile - 6, kAlturaTile - 6), 14, 14);
    p.setPen(QPen(QColor(255, 255, 255, 90), 3));
    p.drawLine(QPointF(18, kAlturaTile - 24), QPointF(kLarguraTile - 18, kAlturaTile - 24));
    QFont f(QStringLiteral("Sans Serif"));
    f.setBold(true);
    f.setItalic(true);
    // The largest size at which the name fits the tile.
    const int largura = kLarguraTile - 24;
    // Tries 26 down to 10 pixels in steps of 2 against a width of 148. A name too wide even at 10
    // is still drawn at 10.
    for (int tamanho = 26; tamanho >= 10; tamanho -= 2) {
        f.setPixelSize(tamanho);
        if (QFontMetrics(f).horizontalAdvance(marca) <= largura)
            break;
    }
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(8, 8, kLarguraTile - 16, kAlturaTile - 36), Qt::AlignCenter, marca);
    return pm;
}

TileMarca::TileMarca(const QString &marca, int indice, QWidget *pai)
    : QLabel(pai)
    , m_marca(marca)
{
    // Numbering starts at Image2 for the first tile.
    setObjectName(QStringLiteral("Image%1").arg(indice + 2));
    setFixedSize(kLarguraTile, kAlturaTile);
    if (!marca.isEmpty()) {
        setPixmap(arte(marca, indice));
        setCursor(Qt::PointingHandCursor);
    }
}

void TileMarca::mouseReleaseEvent(QMouseEvent *ev)
{
    QLabel::mouseReleaseEvent(ev);
    // The release counts only inside the tile, so dragging off it before letting go cancels the
    // click.
    if (!m_marca.isEmpty() && rect().contains(ev->position().toPoint()))
        emit clicado(m_marca);
}

TConPrincipaisMarcas::TConPrincipaisMarcas(QWidget *dono)
    : QWidget(dono, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ConPrincipaisMarcas"));
    setWindowTitle(QStringLiteral("Principais Marcas"));
    // Closing destroys the window, so a plain pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Used only when no screen is found.
    QRect disponivel(0, 0, 1920, 1080);
    if (const QScreen *tela = dono ? dono->screen() : QGuiApplication::primaryScreen())
        disponivel = tela->availableGeometry();
    const QRect lugar = geometria(disponivel, style()->pixelMetric(QStyle::PM_TitleBarHeight));
    setFixedSize(lugar.size());
    move(lugar.topLeft());
    m_rolagem = new QScrollArea(this);
    m_rolagem->setObjectName(QStringLiteral("sbQuadro"));
    m_rolagem->setFrameShape(QFrame::NoFrame);
    m_rolagem->setGeometry(rect());
    // The scroll area must not take the focus: the window itself handles Escape and Enter in
    // keyPressEvent.
    m_rolagem->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
}

// Starts from the usual place and size, shrinks the window to the free area, and only then shifts
// it inside. The size has to be settled first, because each clamp needs its upper bound not to
// fall below its lower one.
QRect TConPrincipaisMarcas::geometria(const QRect &disponivel, int alturaTitulo)
{
    const QPoint usual(329, 62);
    const int barra = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int alturaLivre = disponivel.height() - alturaTitulo;
    QSize tamanho = kTamanhoQuadro;
    if (tamanho.height() > alturaLivre) // the tiles scroll: room for the bar
        tamanho = QSize(std::min(tamanho.width() + barra, disponivel.width()), alturaLivre);
    tamanho.setWidth(std::min(tamanho.width(), disponivel.width()));
    // QRect::right() is the last pixel inside, hence the + 1. With an area 1024 wide and a window
    // 800 wide, the limit is 1023 + 1 - 800 = 224, so the usual 329 becomes 224.
    const int x = std::clamp(disponivel.left() + usual.x(), disponivel.left(),
                             disponivel.right() + 1 - tamanho.width());
    // move() places the frame while the height counts only the contents, so the top limit keeps a
    // title bar's height free.
    const int y = std::clamp(disponivel.top() + usual.y(), disponivel.top() + alturaTitulo,
                             disponivel.bottom() + 1 - tamanho.height());
    return {QPoint(x, y), tamanho};
}

void TConPrincipaisMarcas::montaQuadro(const QStringList &lista)
{
    // Created without a parent; setWidget at the end hands it to the scroll area, which then owns
    // it and its tiles.
    m_quadro = new QWidget;
    m_quadro->setObjectName(QStringLiteral("pnQuadro"));
    m_quadro->setFixedSize(kTamanhoQuadro);
    m_quadro->setAutoFillBackground(true);
    QPalette pal = m_quadro->palette();
    QLinearGradient fundo(0, 0, 0, kTamanhoQuadro.height());
    fundo.setColorAt(0, Qt::white);
    fundo.setColorAt(1, QColor(0xe4, 0xea, 0xf2));
    pal.setBrush(QPalette::Window, fundo);
    m_quadro->setPalette(pal);
    auto *aviso = new QLabel(QStringLiteral("Click no logo para visualizar os produtos!"), m_quadro);
    aviso->setObjectName(QStringLiteral("lbAviso"));
    aviso->setStyleSheet(QStringLiteral("font-weight: bold;"));
    aviso->move(273, 18);
    for (int i = 0; i < lista.size() && i < 24; ++i) {
        auto *tile = new TileMarca(lista.at(i), i, m_quadro);
        // Tile 5 goes to column 5 % 4 = 1 and row 5 / 4 = 1, that is x 210 and y 168.
        tile->move(kColunas[i % 4], kLinhas[i / 4]);
        connect(tile, &TileMarca::clicado, this, &TConPrincipaisMarcas::Image2Click);
    }
    m_rolagem->setWidget(m_quadro);
}

void TConPrincipaisMarcas::showEvent(QShowEvent *ev)
{
    QWidget::showEvent(ev);
    // A board already built is kept when the window is shown again. If the list was empty, the
    // next show tries once more.
    if (!m_quadro) {
        const auto &g = Globais::instancia();
        const QStringList lista =
            marcas(RegrasDistribuidor::de(g.xEmpresaNome, g.xSiglaEmpresa).quadroMarcas);
        if (!lista.isEmpty())
            montaQuadro(lista);
    }
}

void TConPrincipaisMarcas::Image2Click(const QString &marca)
{
    const QString nome = QString::fromLatin1(ListaProdutos::kTela);
    // A true result ends the click here, without a search for the brand.
    if (MostraFormulario(nome))
        return;
    // QPointer turns null if the form is destroyed, which is why it is tested again after the
    // search.
    QPointer<QWidget> form = abreFormulario(nome, this, false);
    // The form is reached through the ListaProdutos interface; if the cast fails, including for a
    // null form, nothing is searched or shown.
    auto *lista = dynamic_cast<ListaProdutos *>(form.data());
    if (!lista)
        return;
    // The search comes before show(), so the window does not first appear without it.
    lista->pesquisaFornecedor(marca);
    if (form) {
        form->show();
        form->raise();
        form->activateWindow();
    }
}

void TConPrincipaisMarcas::keyPressEvent(QKeyEvent *ev)
{
    if (ev->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) {
        // Enter moves the focus on, as Tab does.
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(ev);
}
