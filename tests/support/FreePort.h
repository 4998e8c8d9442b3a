#pragma once

#include <QtGlobal>

// A loopback TCP port that nothing listens on right now.
quint16 freeLoopbackPort();

class QProcess;

// Waits until the started process accepts connections on the loopback port:
// true then; false when the process ends first or the time runs out.
bool waitUntilListening(const QProcess &process, quint16 port, int timeoutMs);
