#pragma once

class QObject;
class TQTindral;

// The tool's own registration, owned by `owner`, with AutoWrite and AutoFree set and the
// author's data from the build settings: the caller runs Loaded() on it and keeps it in
// a QPointer.
TQTindral* createToolRegistration(QObject* owner);
