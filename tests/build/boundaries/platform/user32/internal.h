/* A header private to one of the layer's libraries. */
#define FIXTURE_INTERNAL 1
