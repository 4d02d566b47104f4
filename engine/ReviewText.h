// What the review page shows before the installation starts: the choices
// made and what the tests found out about the server. One text for the
// wizard's page and for ks-install. Translated piece by piece.
#pragma once

#include <string>

class Installer;

std::string ReviewText(const Installer& installer);
