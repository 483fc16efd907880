// The demo's help: a short HTML page the Help menu opens.
#pragma once
#include <string>

// Writes root/Help/Kestrovane.html; false when it cannot be written.
bool WriteDemoHelp(const std::string& root);
