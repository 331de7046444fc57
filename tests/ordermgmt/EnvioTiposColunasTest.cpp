// The codes of the upload travel as the local tables hold them, against a
// back office that keeps them as integers (db/servidor.sql) and one that
// keeps them as texts: the same documents, the same duplicate check.
#include "ordermgmt/EnvioFixture.h"

#include "common/Globais.h"

#include <QRegularExpression>

using Resultado = EnvioPedido::Resultado;

namespace {

// The server schema as it stands.
struct CodigosInteiros {
    static constexpr bool texto = false;
    static QString ajusta(const QString &script) { return script; }
};

// The codes of the uploaded orders as texts: PD_NUMPED, PD_CODCLI, PD_CODVEN
// and PD_CODTRA of CADPED_REP, IT_NUMPED of CADITE_REP.
struct CodigosTexto {
    static constexpr bool texto = true;
    static QString ajusta(const QString &script)
    {
        QString r = script;
        for (const char *tabela : {"CADPED_REP", "CADITE_REP"}) {
            const QRegularExpression bloco(
                QStringLiteral("CREATE TABLE %1 \\(.*?\\);").arg(QLatin1String(tabela)),
                QRegularExpression::DotMatchesEverythingOption);
            const QRegularExpressionMatch m = bloco.match(r);
            if (!m.hasMatch())
                throw std::runtime_error("server schema without " + std::string(tabela));
            QString tabelaNova = m.captured(0);
            tabelaNova.replace(
                QRegularExpression(QStringLiteral("\\b(PD_NUMPED|PD_CODCLI|PD_CODVEN|PD_CODTRA|"
                                                  "IT_NUMPED)(\\s+)INTEGER")),
                QStringLiteral("\\1\\2VARCHAR(20)"));
            r.replace(m.capturedStart(0), m.capturedLength(0), tabelaNova);
        }
        return r;
    }
};

template <typename Codigos>
class TiposDosCodigos : public EnvioFixture {
protected:
    static void SetUpTestSuite() { Distribuidor::preparaSuite(&Codigos::ajusta); }

    // The integer column's value, or the text column's.
    static QString esperado(const QString &inteiro, const QString &texto)
    {
        return Codigos::texto ? texto : inteiro;
    }
};

using Variantes = ::testing::Types<CodigosInteiros, CodigosTexto>;
class NomesVariantes {
public:
    template <typename T>
    static std::string GetName(int)
    {
        return T::texto ? "Texto" : "Inteiro";
    }
};
TYPED_TEST_SUITE(TiposDosCodigos, Variantes, NomesVariantes);

// The variant really is the one the suite names.
TYPED_TEST(TiposDosCodigos, EsquemaDaVariante)
{
    const QString tipos =
        this->linhasServidor("SELECT TRIM(rf.RDB$FIELD_NAME) || '=' || f.RDB$FIELD_TYPE FROM "
                             "RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = "
                             "rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME IN ('CADPED_REP', 'CADITE_REP') "
                             "AND rf.RDB$FIELD_NAME IN ('PD_NUMPED', 'PD_CODCLI', 'PD_CODVEN', 'PD_CODTRA', "
                             "'IT_NUMPED') ORDER BY 1")
            .join(' ');
    EXPECT_EQ(tipos, this->esperado("IT_NUMPED=8 PD_CODCLI=8 PD_CODTRA=8 PD_CODVEN=8 PD_NUMPED=8",
                                    "IT_NUMPED=37 PD_CODCLI=37 PD_CODTRA=37 PD_CODVEN=37 PD_NUMPED=37"));
}

// Codes with leading zeros and a carrier without a code: each column gets the
// text as typed, or its number; the items' representative is a number in both.
// Sent again from a restored copy, the duplicate check still finds it, with
// the customer's name and the number as seven digits.
TYPED_TEST(TiposDosCodigos, CodigosComoOsDaTabelaLocal)
{
    this->local("UPDATE CLIENTES SET COD_CLIENTE = '000007' WHERE CLIENTE = 7");
    this->local("UPDATE REPRESENTANTES SET COD_REPRESENTANTE = '000120' WHERE REPRESENTANTE = 12");
    const qint64 doc = this->documento({{"TRANSPORTADORA", 6}});
    this->item(doc);
    this->item(doc, "A004");
    ASSERT_EQ(EnvioPedido(this->saida).enviaConfirmado(doc), Resultado::Enviado)
        << this->saida.textosMensagens().join(" / ").toStdString();

    QStringList obtido;
    for (const char *coluna : {"PD_NUMPED", "PD_CODCLI", "PD_CODVEN", "PD_CODTRA"})
        obtido << QString::fromLatin1(coluna) + "=" + this->cabecalho(coluna, doc);
    EXPECT_EQ(obtido, (QStringList{"PD_NUMPED=" + this->esperado("123", "000123"),
                                   "PD_CODCLI=" + this->esperado("7", "000007"),
                                   "PD_CODVEN=" + this->esperado("120", "000120"), "PD_CODTRA=0"}));
    const QString numero = this->esperado("123", "000123");
    EXPECT_EQ(this->linhasServidor("SELECT IT_NUMPED, REPRESENTANTE FROM CADITE_REP ORDER BY IT_CODPRO"),
              (QStringList{numero + "|120", numero + "|120"}));

    this->local(
        QStringLiteral("UPDATE PEDIDOS SET STATUS = 'Digitado', ENVIADO = NULL WHERE PEDIDO = %1").arg(doc));
    const QString antes = this->retrato();
    SaidaTexto outra;
    EXPECT_EQ(EnvioPedido(outra).enviaConfirmado(doc), Resultado::Recusado);
    EXPECT_EQ(
        outra.textosMensagens(),
        QStringList{"Pedido No. 0000123 já enviado. Cliente: Auto Peças Boa Viagem Comércio de Componentes "
                    "Automotivos Lt. Verificar na DUNAVEL"});
    this->nadaMudou(antes);
}

// A code that is not a whole number is refused only where the column must
// hold one: the document's code on an integer column, the representative
// always (the items carry it as a number).
TYPED_TEST(TiposDosCodigos, CodigoQueNaoENumero)
{
    const qint64 letras = this->documento({{"COD_PEDIDO", QString("12A")}});
    this->item(letras);
    const QString antes = this->retrato();
    SaidaTexto s;
    const Resultado r = EnvioPedido(s).enviaConfirmado(letras);
    if (TypeParam::texto) {
        EXPECT_EQ(r, Resultado::Enviado) << s.textosMensagens().join(" / ").toStdString();
        EXPECT_EQ(this->cabecalho("PD_NUMPED", letras), "12A");
        EXPECT_EQ(this->linhasServidor("SELECT IT_NUMPED FROM CADITE_REP"), QStringList{"12A"});
    } else {
        EXPECT_EQ(r, Resultado::Recusado);
        EXPECT_EQ(
            s.textosMensagens(),
            QStringList{"Pedido N. 12A: o código do pedido \"12A\" não é um número inteiro. O pedido não "
                        "foi enviado."});
        this->nadaMudou(antes);
    }

    this->local("UPDATE REPRESENTANTES SET COD_REPRESENTANTE = 'R1' WHERE REPRESENTANTE = 12");
    const qint64 representante = this->documento({{"COD_PEDIDO", QString("000124")}});
    this->item(representante);
    const QString antesRepresentante = this->retrato();
    SaidaTexto s2;
    EXPECT_EQ(EnvioPedido(s2).enviaConfirmado(representante), Resultado::Recusado);
    EXPECT_EQ(
        s2.textosMensagens(),
        QStringList{"Pedido N. 000124: o código do representante \"R1\" não é um número inteiro. O pedido "
                    "não foi enviado."});
    this->nadaMudou(antesRepresentante);
}

// Two shops whose computers are both "CAIXA-01" and whose numbering starts
// alike: the other shop's order on the server does not make this one "already
// sent"; this shop's own does.
TYPED_TEST(TiposDosCodigos, PedidoDeOutroClienteNaoEDuplicado)
{
    const qint64 doc = this->documento();
    this->item(doc);
    const QVariant pedidoSrv =
        this->valorLocal(QStringLiteral("SELECT PEDIDO_SRV FROM PEDIDOS WHERE PEDIDO = %1").arg(doc));
    this->servidor("INSERT INTO CADPED_REP (PD_NUMPED, PD_CODCLI, PEDIDO_REP, NOME_COMPUTADOR, PEDIDO) "
                   "VALUES (1, :Cliente, :PedidoSrv, 'CAIXA-01', 1)",
                   {{"Cliente", this->esperado("8", "000008")}, {"PedidoSrv", pedidoSrv}});
    ASSERT_EQ(EnvioPedido(this->saida).enviaConfirmado(doc), Resultado::Enviado)
        << this->saida.textosMensagens().join(" / ").toStdString();
    EXPECT_EQ(this->statusLocal(doc), "Enviado");
    EXPECT_EQ(this->valorServidor("SELECT COUNT(*) FROM CADPED_REP").toInt(), 2);

    // The same shop's document with that number is this one: refused.
    const qint64 copia = this->documento({{"COD_PEDIDO", QString("000125")}});
    this->item(copia);
    this->local(QStringLiteral("UPDATE PEDIDOS SET PEDIDO_SRV = :PedidoSrv WHERE PEDIDO = %1").arg(copia),
                {{"PedidoSrv", pedidoSrv}});
    const QString antes = this->retrato();
    SaidaTexto s;
    EXPECT_EQ(EnvioPedido(s).enviaConfirmado(copia), Resultado::Recusado);
    EXPECT_EQ(
        s.textosMensagens(),
        QStringList{"Pedido No. 0000123 já enviado. Cliente: Auto Peças Boa Viagem Comércio de Componentes "
                    "Automotivos Lt. Verificar na DUNAVEL"});
    this->nadaMudou(antes);
}

} // namespace
