#pragma once
// What alpha offers other libraries.
int alphaValue();
