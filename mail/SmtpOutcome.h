#pragma once

#include <QString>

// What one SMTP delivery came to.
struct SmtpOutcome {
    bool sent = false;
    int curlCode = 0;      // CURLcode; 0 when sent
    long responseCode = 0; // last reply code of the server (535 for a refused login), 0 if none
    QString error;         // readable reason, empty when sent
};
