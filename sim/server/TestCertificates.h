// SPDX-License-Identifier: GPL-3.0-or-later
// TestCertificates: a throw-away certificate authority and the server
// certificates it signs, written as PEM files into a folder, for serving the
// test update server over TLS. Made with OpenSSL in a few milliseconds (EC
// P-256 keys); nothing here is fit to protect anything.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zpx::sim {

struct IssuedCertificate {
  std::string certificateFile;  // PEM: the server's certificate
  std::string keyFile;          // PEM: its private key
};

class TestCertificateAuthority {
 public:
  // Makes the authority's key and self-signed certificate, and writes the
  // certificate to <folder>/<name>-ca.pem. Throws std::runtime_error on failure.
  TestCertificateAuthority(std::string folder, std::string name = "zpx-test");
  ~TestCertificateAuthority();

  // The file a client trusts to accept what this authority signs.
  const std::string& certificateFile() const { return caFile_; }

  // A server certificate for `names` ("127.0.0.1" as an IP address, anything
  // else as a DNS name), valid from `validFromDays` to `validToDays` around
  // now (negative: in the past), written as <folder>/<label>.pem and
  // <label>-key.pem.
  IssuedCertificate issue(const std::string& label, const std::vector<std::string>& names, long validFromDays = -1,
                          long validToDays = 30);

 private:
  struct Keys;
  std::string folder_;
  std::string caFile_;
  std::unique_ptr<Keys> keys_;
  long serial_ = 1;
};

}  // namespace zpx::sim
