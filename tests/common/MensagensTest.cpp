/*
 * Checks where user messages go: into a recorder while one exists, or to standard error in
 * non-interactive mode. A recorder also answers confirmations, and destroying it brings back the
 * one before.
 */
#include "common/Mensagens.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

using Mensagens::Registro;
using Mensagens::Tipo;

TEST(Mensagens, GravadorGuardaOsTextosERespondeComORoteiro)
{
    Mensagens::Gravador gravador;
    // Answers are used up in the order given; the third question below finds none left and gets
    // No.
    gravador.responde(true);
    gravador.responde(false);

    Mensagens::informacao("Operação executada com sucesso!");
    EXPECT_TRUE(Mensagens::confirmacao("Deseja enviar o pedido?"));
    EXPECT_FALSE(Mensagens::confirmacao("Deseja imprimir?"));
    EXPECT_FALSE(Mensagens::confirmacao("Sem roteiro: resposta padrão"));
    // falha() leaves two records, the error and then the support message.
    Mensagens::falha(Tipo::Erro, "Ocorreu um erro.");

    const QList<Registro> esperado = {{Tipo::Informacao, "Operação executada com sucesso!"},
                                      {Tipo::Confirmacao, "Deseja enviar o pedido?"},
                                      {Tipo::Confirmacao, "Deseja imprimir?"},
                                      {Tipo::Confirmacao, "Sem roteiro: resposta padrão"},
                                      {Tipo::Erro, "Ocorreu um erro."},
                                      {Tipo::Informacao, "Entre em contato com o nosso suporte."}};
    EXPECT_EQ(gravador.registros(), esperado);
}

TEST(Mensagens, GravadoresAninhadosDevolvemOAnteriorAoSair)
{
    Mensagens::Gravador externo;
    {
        // The inner scope ends before "fora" is sent, so that message must reach the outer
        // recorder alone.
        Mensagens::Gravador interno;
        Mensagens::aviso("dentro");
        EXPECT_EQ(interno.textos(), QStringList{"dentro"});
    }
    Mensagens::aviso("fora");
    EXPECT_EQ(externo.textos(), QStringList{"fora"});
}

// Command-line runs print every message and answer No without waiting.
TEST(Mensagens, ModoNaoInterativoEscreveNoErroPadraoERespondeNao)
{
    QTemporaryFile saida;
    ASSERT_TRUE(saida.open());
    std::fflush(stderr);
    // Redirects the descriptor itself, keeping a duplicate to restore afterwards.
    const int original = dup(fileno(stderr));
    dup2(saida.handle(), fileno(stderr));

    Mensagens::defineModoNaoInterativo(true);
    Mensagens::erro("Não foi possível conectar-se ao servidor.");
    const bool resposta = Mensagens::confirmacao("Deseja continuar?");
    Mensagens::defineModoNaoInterativo(false);

    // Flushing before the restore sends text still buffered to the file and not to the real
    // standard error.
    std::fflush(stderr);
    dup2(original, fileno(stderr));
    close(original);

    EXPECT_FALSE(resposta);
    // Writing through the duplicated descriptor moved the shared file position to the end.
    saida.seek(0);
    EXPECT_EQ(QString::fromUtf8(saida.readAll()),
              "ERRO: Não foi possível conectar-se ao servidor.\nCONFIRMACAO: Deseja continuar?\n");
}

} // namespace
