// bench_pedido [N] [R]: pure CPU pricing of an order of N lines (default 300),
// repeated R times (default 2000): for every line the discount loading, both
// cascades, the billing-code split, the net price and the maximum check.
// Prints wall-clock and thread CPU time of one whole order (on a loaded machine
// the wall-clock tail is other processes' time slices). Target: under 2 ms.
#include "common/RegrasDistribuidor.h"
#include "orders/CalculoPedido.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#if defined(__unix__)
#include <time.h>
#endif

using namespace CalculoPedido;

namespace {

struct LinhaBench {
    Produto produto;
    double qtde;
};

std::vector<LinhaBench> gera(int n)
{
    std::mt19937 rng(20261215);
    std::uniform_int_distribution<int> centavos(100, 500000);
    std::uniform_int_distribution<int> desconto(0, 3000); // 0 to 30.00 %
    std::uniform_int_distribution<int> qtde(1, 500);
    std::uniform_int_distribution<int> um(0, 9);
    std::vector<LinhaBench> linhas;
    linhas.reserve(n);
    for (int i = 0; i < n; ++i) {
        LinhaBench l;
        l.produto.preco = centavos(rng) / 100.0;
        l.produto.promocao = um(rng) == 0 ? l.produto.preco * 0.9 : 0;
        for (int k = 0; k < 7; ++k) {
            l.produto.descontos[k] = k < 5 ? desconto(rng) / 100.0 : 0;
            l.produto.maximos[k] = k < 6 ? l.produto.descontos[k] + desconto(rng) / 1000.0 : 0;
        }
        l.produto.descontoAvista = um(rng) < 5 ? QStringLiteral("S") : QStringLiteral("N");
        l.qtde = qtde(rng);
        linhas.push_back(l);
    }
    return linhas;
}

// CPU time of this thread in microseconds; the wall clock where there is none.
double cpuMicros()
{
#if defined(__unix__) && defined(CLOCK_THREAD_CPUTIME_ID)
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
#else
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}

void mostra(const char *nome, std::vector<double> &tempos)
{
    std::sort(tempos.begin(), tempos.end());
    std::printf("  %s: median %.1f us, best %.1f us, 99th percentile %.1f us, worst %.1f us\n", nome,
                tempos[tempos.size() / 2], tempos.front(), tempos[tempos.size() * 99 / 100], tempos.back());
}

} // namespace

int main(int argc, char **argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 300;
    const int repeticoes = argc > 2 ? std::atoi(argv[2]) : 2000;
    const std::vector<LinhaBench> linhas = gera(n);
    const RegrasDistribuidor regras = RegrasDistribuidor::de(QStringLiteral("TORVEL."), QString());
    // Price split and quantity split alternate, so both cascades always run.
    const CodigoFaturamento codigos[] = {*CodigoFaturamento::le(QStringLiteral("17030")),
                                         *CodigoFaturamento::le(QStringLiteral("07030"))};

    std::vector<double> tempos, cpu;
    tempos.reserve(repeticoes);
    cpu.reserve(repeticoes);
    double soma = 0; // keeps the work observable
    int recusadas = 0;
    for (int r = -10; r < repeticoes; ++r) { // ten warm-up runs, not timed
        const auto inicio = std::chrono::steady_clock::now();
        const double inicioCpu = cpuMicros();
        for (int i = 0; i < n; ++i) {
            const LinhaBench &l = linhas[i];
            const DescontosCarregados d = CarregaDescontos(l.produto, 3.5, (i & 4) != 0, regras);
            const PrecoItem p = CalculaPrecoItem(Linha{d.preco, l.qtde, d.descontos}, codigos[i & 1]);
            if (!ConfereDescontoMaximo(d.descontos, d.maximos, 3.5))
                ++recusadas;
            soma += p.liquido + double(p.liquidoCentavos);
        }
        const double fimCpu = cpuMicros();
        const auto fim = std::chrono::steady_clock::now();
        if (r >= 0) {
            tempos.push_back(std::chrono::duration<double, std::micro>(fim - inicio).count());
            cpu.push_back(fimCpu - inicioCpu);
        }
    }
    std::printf("bench_pedido: %d lines, %d runs (target: one order under 2000 us)\n", n, repeticoes);
    mostra("one order, CPU ", cpu);
    mostra("one order, wall", tempos);
    std::printf("  per line: median CPU %.3f us\n", cpu[cpu.size() / 2] / n);
    std::printf("  (checksum %.2f, %d refused lines per run)\n", soma / (repeticoes + 10),
                recusadas / (repeticoes + 10));
    return 0;
}
