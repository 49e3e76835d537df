// Extra certificate authorities for https: a PEM file whose CAs are trusted as well as the
// system's, for servers with a CA of their own (the test suite's). It only ever adds trust:
// certificates are always verified, and nothing turns that off.
#pragma once

#include <string>

typedef void CURL;  // as libcurl declares it

namespace lq {

// Process-wide, read at every TLS handshake. Empty (the default): the system's CAs alone.
// A named file that cannot be read as PEM certificates fails the handshake. Linux (OpenSSL)
// only: the Windows build (Schannel) trusts the system's CAs alone, whatever is named here.
void SetExtraTrustedCaFile(std::string pemFile);
std::string ExtraTrustedCaFile();

// Makes the transfer on easy trust the extra CAs as well (nothing when none are named); on
// Windows it also asks Schannel for TLS 1.2 or later.
void ApplyTlsTrust(CURL* easy);

}  // namespace lq
