#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Ends a Qt program in order when the system asks it to stop. SIGTERM, SIGINT
// and SIGHUP leave every running event loop with the code 128 + signal, so the
// program's own code after exec() rolls back and closes what is open; a second
// request while that runs ends the process at once.
//
// Libraries may end the process with exit() on their own (Qt does when the
// display goes away); the cleanup given to protegeSaida() then runs before
// anything is torn down and the process ends there with code 1.
//
// One instance at a time, created after the QCoreApplication.
class Encerramento : public QObject {
    Q_OBJECT
public:
    explicit Encerramento(QObject *pai = nullptr);
    ~Encerramento() override;

    // Takes the signals back: a library loaded since (the embedded database
    // engine) may have put handlers of its own in place.
    static void reinstala();

    // The signal that ended the event loops, or 0.
    int sinal() const { return m_sinal; }
    // What the program returns: 128 + signal after a request, else `codigoExec`.
    int codigoSaida(int codigoExec) const;

    // Call once the libraries whose teardown must wait are loaded.
    void protegeSaida(std::function<void()> limpeza);
    // The orderly end has been reached: exit() is the program's own again.
    void concluiu();

private:
    void leSinal();

    QSocketNotifier *m_notificador = nullptr;
    int m_sinal = 0;
};
