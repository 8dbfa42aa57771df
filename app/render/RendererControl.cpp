// Controls over every renderer of the application.
