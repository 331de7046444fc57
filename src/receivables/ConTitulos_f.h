#pragma once

#include "lists/OrdemLista.h"
#include "receivables/ModeloTitulos.h"

#include <QWidget>

#include <memory>
#include <optional>

class QTableView;
namespace Ui {
class ConTitulos;
}

// "Títulos em atraso": the overdue titles of DOCUMENTOS, all of them or one
// customer's, with the days overdue and their total. The rows come in slices;
// the total, being over every title, shows once the last one is read.
class TConTitulos : public QWidget {
    Q_OBJECT
public:
    // cliente: the customer's CLIENTE; none lists every title.
    explicit TConTitulos(QWidget *dono = nullptr, std::optional<int> cliente = std::nullopt);
    ~TConTitulos() override;

    // Reads the reference date (qrAux) and opens the list; a failure is shown
    // and leaves the list empty.
    void abre();

    ModeloTitulos *modelo() const { return m_modelo; }
    std::optional<int> cliente() const { return m_cliente; }
    ConsultaLista consultaAtual() const { return m_consulta; }

    // Shared by every receivables list of the run.
    static OrdemLista ordemGrid1;

public slots:
    void ordenaPorColuna(int coluna);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void keyPressEvent(QKeyEvent *ev) override;

private:
    void carrega(const QString &linhaOrdem);
    void mostraTotal();

    std::unique_ptr<Ui::ConTitulos> m_ui; // the layout, from ConTitulos_f.ui
    std::optional<int> m_cliente;
    ModeloTitulos *m_modelo = nullptr;
    QTableView *DBGrid1 = nullptr;
    ConsultaLista m_consulta;
};
