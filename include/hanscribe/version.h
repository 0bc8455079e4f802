// The release of hanscribe these headers belong to. The build and the packages read it from here.
#ifndef HANSCRIBE_VERSION_H
#define HANSCRIBE_VERSION_H

#define HANSCRIBE_VERSION "0.1.0"

#endif  // HANSCRIBE_VERSION_H
