#pragma once
// The layer manager's rules apart from its windows: which layer a listed name stands for, the
// name of a copy, what a new name may be and the names of the delete question. Layers are
// numbered from 1.

#include <QString>
#include <QStringList>

namespace quorvan {

class TGridSet;

// The last layer whose name equals Name ignoring the case of a-z; 0 when none.
int GridLookup(const TGridSet& set, const QString& name);

// "Copy of " + Name + "(n)", n one more than the largest trailing "(k)" of the layers whose
// names contain "Copy of " + Name (ignoring case): cloning Elev beside Copy of Elev(1) and
// Copy of Elev(3) gives Copy of Elev(4).
QString CloneLayerName(const TGridSet& set, const QString& name);

// Why layer Layer cannot be renamed to Name: empty (or blank), the name of another layer
// ignoring case, or a character an equation cannot name (' , ( ) ~). Empty when it can.
QString RenameProblem(const TGridSet& set, int layer, const QString& name);

// The names of the delete question: joined by ",", a comma and a line break after every
// fifth ("A,B,C,D,E,\r\nF,G").
QString DeleteNamesText(const QStringList& names);

// Asks a new name for layer Layer ("Rename Layer - <name>") until it is one RenameProblem
// takes or the user cancels; renames the layer. True when renamed. The layer manager and the
// layer panel both rename through it.
bool AskRenameLayer(TGridSet& set, int layer);
// Asks once whether to delete the layers named (each the last of its name, as GridLookup finds
// it), then deletes them. True when the user said yes.
bool AskDeleteLayers(TGridSet& set, const QStringList& names);

}  // namespace quorvan
