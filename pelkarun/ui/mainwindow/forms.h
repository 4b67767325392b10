#pragma once
// The program's windows live from start to end; every window reaches the others through these
// global pointers (set by the start-up in creation order).

namespace pelkarun {

class TForm1;
class TForm3;
class TForm5;
class TForm6;
class TForm8;
class TForm9;
class TZCRForm;
class TAbgabeForm;

inline TForm1 *Form1 = nullptr;
inline TForm3 *Form3 = nullptr;
inline TForm5 *Form5 = nullptr;
inline TForm6 *Form6 = nullptr;
inline TForm8 *Form8 = nullptr;
inline TForm9 *Form9 = nullptr;
inline TZCRForm *ZCRForm = nullptr;
inline TAbgabeForm *AbgabeForm = nullptr;

} // namespace pelkarun
