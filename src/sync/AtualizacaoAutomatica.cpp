/*
 * Runs one synchronisation from the command line and turns its outcome into an exit code. The mode
 * is checked first, then the client starts without a window, and only then is the stored user read
 * from the local database. That user decides what may run: the first registration needs the stored
 * name and password, while the other two modes need a positive customer code and a connection.
 */
#include "sync/AtualizacaoAutomatica.h"

#include "base/Erro.h"
#include "common/Banco.h"
#include "common/Funcoes_f.h"
#include "common/Globais.h"
#include "shell/InicioCliente.h"
#include "sync/SaidaTela.h"
#include "sync/Sincronizador.h"

#include <cstdio>

namespace AtualizacaoAutomatica {

namespace {

struct UsuarioGravado {
    int codigo = 0;
    QString usuario;
    QString senhaCifrada;
};

// Takes the first row only. An empty table leaves codigo at 0, which executa treats as not
// registered.
UsuarioGravado leUsuario()
{
    Banco::Consulta qr(Banco::kConexaoLocal);
    qr.sql({QStringLiteral("SELECT USUARIO, USUARIO_ACESSO, SENHA"), QStringLiteral("  FROM USUARIOS")});
    qr.abre();
    UsuarioGravado u;
    if (!qr.eof()) {
        u.codigo = qr.inteiro(QStringLiteral("USUARIO"));
        u.usuario = qr.texto(QStringLiteral("USUARIO_ACESSO"));
        u.senhaCifrada = qr.texto(QStringLiteral("SENHA"));
    }
    qr.fecha();
    return u;
}

} // namespace

int executa(const QString &modo, const QString &pastaPrograma, PlataformaCliente plataforma)
{
    SaidaLinhaComando::imprimeMensagens();
    if (modo != QLatin1String("inicial") && modo != QLatin1String("base") &&
        modo != QLatin1String("precos")) {
        std::fprintf(stderr, "Uso: Cliente --atualizar inicial|base|precos\n");
        return 2;
    }
    if (!InicioCliente::executaSemJanela(std::move(plataforma), pastaPrograma))
        return 1;

    SaidaLinhaComando saida;
    Globais &g = Globais::instancia();
    // Starting from Falhou makes the branches that only print a message, and a caught ErroSistema,
    // end with exit code 1.
    Sincronizador::Resultado resultado = Sincronizador::Resultado::Falhou;
    try {
        const UsuarioGravado usuario = leUsuario();
        Sincronizador sincronizador(saida);
        if (modo == QLatin1String("inicial")) {
            Banco::Consulta qr(Banco::kConexaoLocal);
            qr.sql({QStringLiteral("UPDATE USUARIOS"), QStringLiteral("   SET INICIAL = 'F'")});
            qr.executa();
            g.xCodigoCliente = 0;
            // registraInicial gets the password decrypted, whereas the branch for the other modes
            // stores it in Globais still encrypted.
            resultado = sincronizador.registraInicial(usuario.usuario,
                                                      g.Criptografa.CriptoHexToText(usuario.senhaCifrada));
        } else if (usuario.codigo <= 0) {
            saida.mensagem(TipoMensagem::Informacao,
                           QStringLiteral("Instalação ainda não registrada: execute antes a atualização "
                                          "inicial."));
        } else if (!ConectadoInternet()) {
            saida.mensagem(TipoMensagem::Informacao, QStringLiteral("Conexão com Internet Inexistente"));
        } else {
            g.xCodigoCliente = usuario.codigo;
            g.xSenhaUsuario = usuario.senhaCifrada;
            resultado =
                modo == QLatin1String("base") ? sincronizador.geraBase() : sincronizador.atualizaPrecos();
        }
    } catch (const ErroSistema &e) {
        saida.mensagem(TipoMensagem::Erro, e.mensagem());
    }
    // Reached after success and after a caught error alike. The Sincronizador and the queries
    // lived inside the try block, so they are already destroyed when the connections are closed.
    saida.fecha();
    g.encerraConexoes();
    return resultado == Sincronizador::Resultado::Confirmado ? 0 : 1;
}

} // namespace AtualizacaoAutomatica
