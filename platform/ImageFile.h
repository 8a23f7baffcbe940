#pragma once
// Writes a back buffer to an image file: PNG when the name ends in ".png", BMP otherwise.
class BackBuffer;

bool WriteImageFile(const char* path, const BackBuffer& buffer);
