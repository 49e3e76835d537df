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

// The program's own check of the server's certificate for one transfer, made on Windows; it must
// live as long as the transfer.
struct PeerCheck {
    CURL* easy = nullptr;
    std::string host;     // the name the certificate must carry
    std::string refusal;  // why the certificate was refused; empty while it was not
};

// Makes the transfer on easy trust the extra CAs as well (Linux; nothing when none are named),
// and, on Windows, ask Schannel for TLS 1.2 or later and check the server's certificate chain
// itself once connected: a refused certificate ends the transfer before the request is sent,
// and check.refusal says why.
void ApplyTlsTrust(CURL* easy, PeerCheck& check);

}  // namespace lq
