#pragma once
// Fixed answers to what the program asks of the system: a desktop of this
// program always draws in true colour and has the newer window style.

bool IsVistaOrLater();
int GetColorDepth(); // bits per pixel
