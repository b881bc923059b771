/*
 * Program entry point: hands argc and argv to runApplication and returns its exit code.
 */
#include "app/application.h"

int main(int argc, char** argv)
{
    return hueset::runApplication(argc, argv);
}
